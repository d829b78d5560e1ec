#include "platform/DesignFont.h"

namespace {

const QString Family = QStringLiteral("MS Sans Serif");

}  // namespace

QFont DesignFont(int pixelSize)
{
    // Substitutes count only where the family itself is missing, so they are installed without
    // asking the font database first (which would load it before the first text needs it).
    static const bool installed = (QFont::insertSubstitutions(Family, DesignFontStandIns()), true);
    Q_UNUSED(installed);
    QFont font(Family);
    font.setPixelSize(pixelSize);
    return font;
}

QFont MovieTitleFont()
{
    QFont font = DesignFont();
    font.setBold(true);
    return font;
}
