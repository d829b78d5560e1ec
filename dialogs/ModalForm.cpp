#include "dialogs/ModalForm.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

ModalForm::ModalForm(QWidget* owner) : QDialog(owner) {}

void ModalForm::setVisible(bool visible)
{
    if (visible && !Placed) {
        Placed = true;
        // Measuring text loads fonts: done when a form is first needed, not while the program
        // starts.
        for (QLabel* label : findChildren<QLabel*>())
            FitTextIntoLabel(label);
        if (!testAttribute(Qt::WA_Moved))
            CentreOnScreen();
    }
    QDialog::setVisible(visible);
}

void ModalForm::CentreOnScreen()
{
    // Moving also keeps QDialog from centring the form over its owner.
    const QRect area = screen()->availableGeometry();
    const QSize outer = size() + QSize(FrameExtraWidth, FrameExtraHeight);
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void ModalForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Escape:
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (auto* button = qobject_cast<QPushButton*>(focusWidget());
                    button && button->isEnabled())
                    button->click();
            }
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void ModalForm::UseFormLook()
{
    QFont formFont = font();
    formFont.setPixelSize(11);
    setFont(formFont);
}

void FitTextIntoLabel(QLabel* label)
{
    // A little narrower first, so the label keeps its designed box and overlaps nothing.
    constexpr int NarrowestStretch = 85;
    const int room = label->contentsRect().width();
    const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text());
    if (needed > room && needed > 0) {
        // Text width follows the stretch closely; one step more covers the rounding.
        QFont font = label->font();
        font.setStretch(std::max(NarrowestStretch, QFont::Unstretched * room / needed - 1));
        label->setFont(font);
    }

    const int textWidth = label->sizeHint().width();
    if (textWidth > label->width())
        label->resize(textWidth, label->height());
}
