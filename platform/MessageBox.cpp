/*
 * An installed responder answers each call in place of the screen; without one, the call goes on
 * with the same arguments to the system's own box.
 */
#include "platform/MessageBox.h"

#include "system/TestHook.h"

void SetMessageBoxResponder(MessageBoxResponder responder)
{
    InstallResponder<MessageBoxResponder, MessageBoxCall>(std::move(responder));
}

MessageAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                             MessageButtons buttons)
{
    if (const MessageBoxResponder& responder =
            InstalledResponder<MessageBoxResponder, MessageBoxCall>())
        return responder({owner, text, caption, buttons});
    return ShowSystemMessageBox(owner, text, caption, buttons);
}
