/*
 * Makes 11-pixel MS Sans Serif the application's font, registering substitutes only where that
 * family is missing; the application object must exist before the font database is asked.
 */
#include "Fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

void InstallFontStandIns()
{
    const QString family = QStringLiteral("MS Sans Serif");
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        QFont::insertSubstitutions(family, {QStringLiteral("Liberation Sans"),
                                            QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    QFont font(family);
    font.setPixelSize(11);
    QApplication::setFont(font);
}
