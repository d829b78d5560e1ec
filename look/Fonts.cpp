/*
 * Makes the design font, at its default size, the application's font.
 */
#include "look/Fonts.h"

#include "platform/DesignFont.h"

#include <QApplication>

void InstallFontStandIns() { QApplication::setFont(DesignFont()); }
