#pragma once
// The application object: an error that escapes an event handler is shown in a message box and
// the program goes on.

#include <QApplication>

class LauncherApplication : public QApplication {
public:
    LauncherApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an error's text in a message box captioned with the application's title.
    static void ShowException(const QString& message);
};
