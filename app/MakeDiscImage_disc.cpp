// The disc's programs (launcher.exe and the Linux program on the disc) are read from a disc at
// every start and leave the image writer out: the installed launcher on Linux makes the image.

#include "app/MakeDiscImage.h"
#include "platform/MessageBox.h"

void MakeDiscImage(QWidget* owner, const std::string&, const DiscCheck&)
{
    ShowMessageBox(owner,
                   QStringLiteral("This launcher makes no disc images; make the image with the "
                                  "Linux launcher (Make Image in its edit mode) or the Linux "
                                  "launcher-check"),
                   QStringLiteral("Make Image"));
}
