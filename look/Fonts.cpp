#include "look/Fonts.h"

#include <QApplication>
#include <QFont>

void InstallFontStandIns()
{
    // Substitutes count only where the family itself is missing, so they are installed without
    // asking the font database first (which would load it before the first text needs it).
    const QString family = QStringLiteral("MS Sans Serif");
    QFont::insertSubstitutions(family, {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                        QStringLiteral("DejaVu Sans")});
    QFont font(family);
    font.setPixelSize(11);
    QApplication::setFont(font);
}
