// The Windows launcher-check.exe is built without Qt's platform plugins (they would double the
// file): it has no font database, and leaves the titles unmeasured.

#include "check/TitleFonts.h"

#include <QGuiApplication>

std::unique_ptr<QGuiApplication> MakeTitleFonts(int&, char**) { return nullptr; }
