#include "platform/DesignFont.h"

// Linux desktops have no "MS Sans Serif": the metric-compatible sans-serif faces of the same width
// stand in, the ones Debian's fonts-liberation and Chrome OS's Arimo give, then DejaVu.
QStringList DesignFontStandIns()
{
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
            QStringLiteral("DejaVu Sans")};
}
