// Windows has the design font itself; where a newer system maps it to "Microsoft Sans Serif",
// the system's own font substitution does so.

#include "look/Fonts.h"

#include <QApplication>
#include <QFont>

void InstallFontStandIns()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    QApplication::setFont(font);
}
