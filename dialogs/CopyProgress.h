#pragma once
// The progress of a file being copied into the disc folder, with Cancel: a small window of its own
// over its owner, made only of widgets every build of the launcher has (the disc's own programs
// carry no progress dialog of Qt's).

#include <QDialog>

class QLabel;
class QProgressBar;

class CopyProgress : public QDialog {
    Q_OBJECT

public:
    CopyProgress(const QString& text, QWidget* owner);

    // Shows how far the copy has come (0 to 1000) and lets the window take its input; false once
    // the author cancelled.
    bool Advance(int permille);

    QString LabelText() const;
    bool WasCancelled() const { return Cancelled; }
    void Cancel();

protected:
    void reject() override;  // Escape and the window's close: as Cancel

private:
    QLabel* Text = nullptr;
    QProgressBar* Bar = nullptr;
    bool Cancelled = false;
};
