#include "platform/DesignFont.h"

#include <QFontDatabase>

namespace {

const QString Family = QStringLiteral("MS Sans Serif");

// The design font where the computer has it, else the first stand-in it has. A family the font
// database lacks is first matched against every face on the computer (a sort of them all, a large
// part of the window's start-up) before the stand-ins are tried, so the font asks for the face
// that will be used. Once the stand-ins are installed as substitutes, Qt still falls back on them
// where a face goes missing while the program runs.
QString InstalledFamily()
{
    QStringList families = DesignFontStandIns();
    families.prepend(Family);
    for (const QString& family : families)
        if (QFontDatabase::hasFamily(family))
            return family;
    return Family;
}

}  // namespace

QFont DesignFont(int pixelSize)
{
    static const bool installed = (QFont::insertSubstitutions(Family, DesignFontStandIns()), true);
    Q_UNUSED(installed);
    // The database is read here rather than at the first text, which needs it anyway.
    static const QString family = InstalledFamily();
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

QFont MovieTitleFont()
{
    QFont font = DesignFont();
    font.setBold(true);
    return font;
}
