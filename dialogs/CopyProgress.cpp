/*
 * Shows a bar and a Cancel button while a copy runs on the same thread, which works because each
 * Advance also handles the waiting input and then tells the copy whether to go on.
 */
#include "dialogs/CopyProgress.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CopyProgress::CopyProgress(const QString& text, QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Copying"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    Text = new QLabel(text, this);
    layout->addWidget(Text);
    Bar = new QProgressBar(this);
    Bar->setRange(0, 1000);
    Bar->setAccessibleName(text);
    layout->addWidget(Bar);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(cancel, &QPushButton::clicked, this, &CopyProgress::Cancel);
    layout->addWidget(buttons);
    cancel->setFocus();
    // Not exec(), which would hold up the copy until the window closed.
    show();
}

bool CopyProgress::Advance(int permille)
{
    Bar->setValue(permille);
    // The copy runs on this thread: the window answers Cancel between two pieces.
    QCoreApplication::processEvents();
    return !Cancelled;
}

QString CopyProgress::LabelText() const { return Text->text(); }

// Only sets the flag and hides the window: the copy learns of it from Advance's result.
void CopyProgress::Cancel()
{
    Cancelled = true;
    hide();
}

void CopyProgress::reject() { Cancel(); }
