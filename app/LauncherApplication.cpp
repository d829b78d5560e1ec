/*
 * Qt delivers events through notify, so catching here keeps an exception from unwinding into Qt's
 * event loop; the event that threw then counts as not handled.
 */
#include "app/LauncherApplication.h"

#include "platform/MessageBox.h"

#include <exception>

LauncherApplication::LauncherApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool LauncherApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowException(QString());
    }
    return false;
}

void LauncherApplication::ShowException(const QString& message)
{
    ShowMessageBox(QApplication::activeWindow(), message, QApplication::applicationName());
}
