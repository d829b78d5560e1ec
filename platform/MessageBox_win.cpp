// Windows: the system's own message box, without icon, owned by the window it concerns.

#include "platform/MessageBox.h"

#include <QWidget>

#include <windows.h>

MessageAnswer ShowSystemMessageBox(QWidget* owner, const QString& text, const QString& caption,
                                   MessageButtons buttons)
{
    const bool yesNo = buttons == MessageButtons::YesNo;
    // The owner may be a child widget, so the box belongs to its top-level window; winId() creates
    // the native handle when there is none yet.
    const HWND window = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    // With no owner window MB_APPLMODAL would block nothing, so MB_TASKMODAL disables the thread's
    // top-level windows instead.
    const UINT style =
        (yesNo ? MB_YESNO | MB_DEFBUTTON1 : MB_OK) | (window ? MB_APPLMODAL : MB_TASKMODAL);
    const int pressed = MessageBoxW(window, reinterpret_cast<LPCWSTR>(text.utf16()),
                                    reinterpret_cast<LPCWSTR>(caption.utf16()), style);
    if (!yesNo)
        return MessageAnswer::Ok;
    // A failed call returns 0, which counts as No here.
    return pressed == IDYES ? MessageAnswer::Yes : MessageAnswer::No;
}
