#pragma once
// The dialog that makes a disc folder's image: where it goes (a folder; the file is named by the
// label), the label, a progress bar with the time left and Cancel while it is written, and at the
// end its size, the media it fits on and what reading it back found; then the image can go to the
// desktop's disc burner, or its folder be shown. The writing runs in a thread of its own, so that
// the window answers meanwhile.

#include "check/DiscImage.h"

#include <QDialog>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

class ImageDialog : public QDialog {
    Q_OBJECT

public:
    // needed: the files the catalogue needs (DiscCheck::needed), which every tree must hold.
    ImageDialog(const std::string& folder, std::vector<std::string> needed, QWidget* owner);
    ~ImageDialog() override;  // a run still going is cancelled and waited for

    // The image file the run makes: the chosen folder, the label as a file name, ".iso".
    QString ImagePath() const;
    bool Running() const { return Worker != nullptr; }
    const ImageResult& Result() const { return Outcome; }

    void Start();   // "Make Image"
    void Cancel();  // "Cancel": the run stops, leaving nothing behind

    QLineEdit* LabelEdit() const { return Label; }
    QLineEdit* FolderEdit() const { return Folder; }
    QProgressBar* ProgressBar() const { return Bar; }
    QLabel* TimeLeft() const { return Left; }
    QLabel* Report() const { return Said; }
    QPushButton* MakeButton() const { return Make; }
    QPushButton* CancelButton() const { return Stop; }
    QPushButton* BurnButton() const { return Burn; }
    QPushButton* ShowFolderButton() const { return ShowFolder; }

    // Called in the writer's thread once the folder is read, before the image is written: tests
    // hold the run there.
    std::function<void()> FolderRead;

signals:
    void Finished();  // the run is over; Report() says how

protected:
    void reject() override;  // Escape and the window's close: Cancel while running

private:
    void ChooseFolder();
    void ShowProgress(std::uint64_t written, std::uint64_t total);
    void RunEnded();
    void Opened(const QString& what, bool started, const std::string& reason);

    std::string DiscFolder;
    std::vector<std::string> Needed;
    QLineEdit* Label = nullptr;
    QLineEdit* Folder = nullptr;
    QLabel* FileLine = nullptr;
    QProgressBar* Bar = nullptr;
    QLabel* Left = nullptr;
    QLabel* Said = nullptr;
    QPushButton* Choose = nullptr;
    QPushButton* Make = nullptr;
    QPushButton* Stop = nullptr;
    QPushButton* Burn = nullptr;
    QPushButton* ShowFolder = nullptr;
    QPushButton* Close = nullptr;

    QThread* Worker = nullptr;
    std::atomic<bool> Cancelled = false;
    ImageResult Outcome;
    QString Output;  // the image of the run
    std::chrono::steady_clock::time_point Started;
};

// The label as a file name: what no folder's file name may hold becomes '_'; "DISC" for nothing.
QString ImageFileName(const QString& label);
