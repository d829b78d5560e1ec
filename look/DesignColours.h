#pragma once
// The named colours the forms are designed in.

#include <QColor>

inline const QColor clBlack(0, 0, 0);
inline const QColor clRed(255, 0, 0);
inline const QColor clSilver(192, 192, 192);
inline const QColor clBlue(0, 0, 255);
inline const QColor clSkyBlue(166, 202, 240);
