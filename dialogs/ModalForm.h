#pragma once
// The common behaviour of the launcher's three dialogs.

#include <QDialog>

class QKeyEvent;
class QLabel;

// A dialog without a default or a cancel button: Escape does not close it and Enter in an edit
// presses nothing; Enter on a focused push button clicks that button, as a focused button does
// on Windows. The close box ends the modal state like a cancel (QDialog's reject).
//
// A form that has been placed (move) before its first showing opens there; any other opens at
// the centre of its screen's available area the first time, and later where it was left.
class ModalForm : public QDialog {
    Q_OBJECT
public:
    explicit ModalForm(QWidget* owner);

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

    // The designs name the family; its size is fixed in pixels so the forms keep their layout
    // whatever the screen's resolution. Every label is fitted to its text (below) when the form
    // is first shown. Call after the design has been applied.
    void UseFormLook();

private:
    void CentreOnScreen();

    bool Placed = false;
};

// The face that stands in for the designed one may run a little wider. A label whose text does
// not fit its designed box is set a little narrower (font stretch, down to 85 %); only text that
// still does not fit widens the label to the right.
void FitTextIntoLabel(QLabel* label);

// Frame and title bar that Qt leaves out of a window's size: the designs give outer sizes, the
// forms hold their client sizes.
inline constexpr int FrameExtraWidth = 8;
inline constexpr int FrameExtraHeight = 27;
