#pragma once
// The font the forms are designed in ("MS Sans Serif", 11 pixels) and the faces that stand in for
// it where a computer lacks it; and the room a movie button leaves its title in that font, which
// the window and the disc check both measure titles against.

#include <QFont>
#include <QString>
#include <QStringList>

// The faces that take the design font's place where it is missing, best first.
QStringList DesignFontStandIns();

// The design font at the given pixel size, its stand-ins installed (once per program).
QFont DesignFont(int pixelSize = 11);

// The movie buttons' title font: the design font in bold.
QFont MovieTitleFont();

// A movie button's width in the design.
inline constexpr int MovieButtonWidth = 173;

// The room a movie button of the given width leaves its title: the style draws the caption inside
// the button's bevel, so a title is kept four pixels clear of either side.
constexpr int MovieTitleRoom(int buttonWidth) { return buttonWidth - 8; }
