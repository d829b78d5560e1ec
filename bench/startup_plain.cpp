// The floor of the launcher's start-up: a plain window with the main window's controls that
// decodes and draws the first cover as the launcher does (the same decoder, scaled into the same
// area) and does nothing else: no catalogue, no stored pictures, no dialogs. The launcher's
// start-up is measured against it to see what its own work costs. BENCH_FIRST_COVER names the
// cover file.

#include "bench/QuitAfterFirstPaint.h"
#include "platform/CoverCache.h"
#include "platform/DrawnCover.h"
#include "ui_Launcher.h"

#include <QApplication>
#include <QPixmap>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    Ui::TForm1 ui;
    ui.setupUi(&window);
    if (const char* cover = std::getenv("BENCH_FIRST_COVER")) {
        CoverCache covers;
        ui.Image1->setPixmap(QPixmap::fromImage(DrawnCover(covers, cover, ui.Image1->size())));
    }
    QuitAfterFirstPaint quitter;
    window.installEventFilter(&quitter);
    window.show();
    QApplication::exec();
    return 0;
}
