// Windows has the design font itself. Where Qt cannot use it, its TrueType successor "Microsoft
// Sans Serif" takes its place (the face Windows itself maps it to), then the sans-serif faces of
// the same width that Windows and Wine have. Without stand-ins Qt would take whichever face its
// database lists first, serif or not: under Wine that is a mathematical serif face, too wide for
// the buttons' captions.

#include "platform/DesignFont.h"

QStringList DesignFontStandIns()
{
    return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
            QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
            QStringLiteral("DejaVu Sans")};
}
