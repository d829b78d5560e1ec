// Text is drawn antialiased where the face allows it: Wine's GDI draws the one-pixel stem of a
// capital I in no pixel at all in plain text at this size, so "Init" read "nit".

#include "look/Fonts.h"
#include "platform/DesignFont.h"

#include <QApplication>

void InstallFontStandIns()
{
    QFont font = DesignFont();
    font.setStyleStrategy(QFont::PreferAntialias);
    QApplication::setFont(font);
}
