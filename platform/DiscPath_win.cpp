// Windows: the file system itself ignores letter case, so "images\" is the folder "Images" as it
// stands and no search is needed; the path keeps the system's own backslashes.

#include "platform/DiscPath.h"
#include "platform/DiscText.h"

#include <QDir>

QString ResolveDiscPath(std::string_view discPath)
{
    return QDir::toNativeSeparators(DiscText(discPath));
}
