#pragma once
// The disc check's problems as the author reads them in edit mode, one a line, in the words of
// launcher-check. A problem of a movie leads to its editor, one of the player or the codecs to the
// settings: the list closes with the one chosen.

#include "check/DiscCheck.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListView;
class QPushButton;

class ProblemList : public QDialog {
    Q_OBJECT

public:
    // unsaved: the window holds changes the check (of the folder as saved) does not know.
    ProblemList(const std::vector<Problem>& problems, bool unsaved, QWidget* owner);

    // The problem whose place the author asked to open; nullptr when the list was just closed.
    const Problem* Chosen() const { return ChosenProblem; }

    QLabel* Summary() const { return SummaryLine; }
    QListView* List() const { return Lines; }
    QPushButton* OpenButton() const { return Open; }

private:
    void OpenChosen();
    void FollowCurrent();

    std::vector<Problem> Problems;
    const Problem* ChosenProblem = nullptr;
    QLabel* SummaryLine = nullptr;
    QListView* Lines = nullptr;
    QPushButton* Open = nullptr;
};

// Where a problem leads: "Opens the editor of movie 2", "Opens the settings", or empty.
QString ProblemPlace(const Problem& problem);
