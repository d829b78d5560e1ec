// A plain window with the main window's controls and nothing else: no pictures, no catalogue, no
// cover, no dialogs. The launcher's start-up is measured against it to see what its own work costs.

#include "bench/QuitAfterFirstPaint.h"
#include "ui_Launcher.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    Ui::TForm1 ui;
    ui.setupUi(&window);
    QuitAfterFirstPaint quitter;
    window.installEventFilter(&quitter);
    window.show();
    QApplication::exec();
    return 0;
}
