#pragma once
// The disc check measures movie titles in the design's font, which needs Qt's font database and so
// an application object of Qt Gui. launcher-check has no window: it makes one on Qt's offscreen
// platform where the program has that platform, for as long as the returned object lives.

#include <memory>

class QGuiApplication;

std::unique_ptr<QGuiApplication> MakeTitleFonts(int& argc, char** argv);
