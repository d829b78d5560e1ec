#pragma once
// A clear mark around the control that has the keyboard focus: on the black design the style's
// own one-pixel dotted outline is all but invisible, and at a smaller scale it is gone.

#include <QPointer>
#include <QWidget>

class FocusRing : public QWidget {
public:
    // Marks the focused control among the children of panel, for as long as panel lives.
    explicit FocusRing(QWidget* panel);

    // The control marked now; null when the focus is elsewhere.
    QWidget* Marked() const { return Target; }

    // Follows the control's geometry again, its width at the window's scale.
    void SetScale(qreal scale);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void FocusChanged(QWidget* now);
    void Follow();
    int Width() const;

    QPointer<QWidget> Target;
    qreal Scale = 1;
};
