/*
 * Asks first when the check found errors, then runs the image dialog modally, returning once it is
 * closed.
 */
#include "app/MakeDiscImage.h"

#include "app/ImageDialog.h"
#include "platform/MessageBox.h"

void MakeDiscImage(QWidget* owner, const std::string& folder, const DiscCheck& check)
{
    // Without errors no question appears; any answer but Yes ends here.
    if (check.HasErrors() &&
        ShowMessageBox(owner,
                       QStringLiteral("The disc has errors (Problems lists them): a viewer meets "
                                      "them on the burned disc. Make the image all the same ?"),
                       QStringLiteral("Question"), MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    ImageDialog dialog(folder, check.needed, owner);
    dialog.exec();
}
