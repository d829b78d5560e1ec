#pragma once
// The forms are designed in "MS Sans Serif" at 11 pixels. Where the system lacks that face a
// close stand-in takes its place.

// Installs the stand-ins and makes the design font the application's font. Needs a QApplication.
void InstallFontStandIns();
