/*
 * Both directions go through DiscEncoding; DiscBytes decodes the original again to tell whether
 * the text was edited.
 */
#include "platform/DiscText.h"

#include "system/DiscEncoding.h"

QString DiscText(std::string_view bytes) { return QString::fromStdString(DiscBytesToUtf8(bytes)); }

std::string DiscBytes(const QString& text, const std::string& original)
{
    if (text == DiscText(original))
        return original;
    return Utf8ToDiscBytes(text.toStdString());
}
