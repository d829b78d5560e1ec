// Windows has the design font itself. Where Qt cannot use it, its TrueType successor "Microsoft
// Sans Serif" takes its place (the face Windows itself maps it to), then the sans-serif faces of
// the same width that Windows and Wine have. Without stand-ins Qt would take whichever face its
// database lists first, serif or not: under Wine that is a mathematical serif face, too wide for
// the buttons' captions.
//
// Text is drawn antialiased where the face allows it: Wine's GDI draws the one-pixel stem of a
// capital I in no pixel at all in plain text at this size, so "Init" read "nit".

#include "look/Fonts.h"

#include <QApplication>
#include <QFont>

void InstallFontStandIns()
{
    // Substitutes count only where the family itself is missing, so they are installed without
    // asking the font database first.
    const QString family = QStringLiteral("MS Sans Serif");
    QFont::insertSubstitutions(
        family,
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"), QStringLiteral("Arial"),
         QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont font(family);
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::PreferAntialias);
    QApplication::setFont(font);
}
