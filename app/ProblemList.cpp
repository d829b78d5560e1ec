/*
 * Shows the problems as a list and closes with the one picked. Row n of the list stands for
 * Problems[n]. The constructor fills the model and picks the first row; after that FollowCurrent
 * adjusts the Open button at each change of row, and OpenChosen, reached from that button or by
 * activating a row, records the choice and accepts the dialog.
 */
#include "app/ProblemList.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

QString ProblemPlace(const Problem& problem)
{
    // Movies count from 0 and are shown from 1: movie 1 reads "movie 2". A negative number means
    // no movie, and a movie goes before a setting.
    if (problem.movie >= 0)
        return QStringLiteral("Opens the editor of movie %1").arg(problem.movie + 1);
    if (!problem.setting.empty())
        return QStringLiteral("Opens the settings");
    return QString();
}

ProblemList::ProblemList(const std::vector<Problem>& problems, bool unsaved, QWidget* owner)
    : QDialog(owner), Problems(problems)
{
    setWindowTitle(QStringLiteral("Disc Check"));
    auto* layout = new QVBoxLayout(this);

    QString summary = QStringLiteral("Problems: ") + QString::fromStdString(ProblemCount(problems));
    if (unsaved)
        summary += QStringLiteral(" (the disc as last saved: Save to check the changes)");
    SummaryLine = new QLabel(summary, this);
    SummaryLine->setWordWrap(true);
    layout->addWidget(SummaryLine);

    // A plain view over a model: the disc's own programs carry no item widgets.
    auto* model = new QStandardItemModel(this);
    for (const Problem& problem : Problems) {
        auto* item =
            new QStandardItem(QString::fromLatin1(SeverityName(problem.severity)) +
                              QStringLiteral(": ") + QString::fromStdString(ProblemLine(problem)));
        item->setEditable(false);
        item->setToolTip(ProblemPlace(problem));
        model->appendRow(item);
    }
    Lines = new QListView(this);
    Lines->setModel(model);
    Lines->setAccessibleName(QStringLiteral("Problems"));
    Lines->setMinimumSize(560, 220);
    Lines->setWordWrap(true);
    Lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SummaryLine->setBuddy(Lines);
    layout->addWidget(Lines);

    auto* buttons = new QDialogButtonBox(this);
    Open = buttons->addButton(QStringLiteral("Open"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // The accept role leads to OpenChosen, not straight to accept, so the dialog is accepted only
    // with a choice recorded.
    connect(buttons, &QDialogButtonBox::accepted, this, &ProblemList::OpenChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Lines, &QListView::activated, this, &ProblemList::OpenChosen);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(Lines->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ProblemList::FollowCurrent);

    if (!Problems.empty())
        Lines->setCurrentIndex(model->index(0, 0));
    // With no problems no row becomes current and no signal comes, so this call is what disables
    // Open.
    FollowCurrent();
    Lines->setFocus();
}

// Open is offered for a problem that has a place to mend it in.
void ProblemList::FollowCurrent()
{
    const int row = Lines->currentIndex().row();
    const bool leads = row >= 0 && !ProblemPlace(Problems[static_cast<std::size_t>(row)]).isEmpty();
    Open->setEnabled(leads);
    Open->setDefault(leads);
    Open->setToolTip(leads ? ProblemPlace(Problems[static_cast<std::size_t>(row)]) : QString());
}

void ProblemList::OpenChosen()
{
    const int row = Lines->currentIndex().row();
    // Activating a row bypasses the disabled button, so the place is tested again here.
    if (row < 0 || ProblemPlace(Problems[static_cast<std::size_t>(row)]).isEmpty())
        return;
    // Points into the dialog's own copy of the problems, so it is valid only while the dialog
    // lives.
    ChosenProblem = &Problems[static_cast<std::size_t>(row)];
    accept();
}
