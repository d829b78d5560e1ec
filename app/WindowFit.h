#pragma once
// Where the main window goes on a screen, and how much smaller than its design it is drawn there:
// the window is always whole inside the part of the screen the desktop leaves free (without
// panels and task bars), and never larger than its design.

#include <QRect>
#include <QSize>

struct WindowFit {
    QRect geometry;   // in the screen's coordinates
    qreal scale = 1;  // of the design: 1, or less where the design does not fit
};

// The window of the design's size, made evenly smaller where it does not fit freeArea, in the
// middle of freeArea.
WindowFit FitWindow(QSize design, const QRect& freeArea);

// A rectangle of the design at the scale, its edges rounded so that controls that touch in the
// design still touch and those a pixel apart stay apart.
QRect ScaledRect(const QRect& design, qreal scale);
