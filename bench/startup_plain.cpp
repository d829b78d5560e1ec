// The floor of the launcher's start-up: a plain window with the main window's controls, the same
// buttons shown as the launcher's in play mode, that decodes and draws the first cover as the
// launcher does (the same decoder, scaled into the same area) and does nothing else: no catalogue,
// no stored pictures, no dialogs. The launcher's start-up is measured against it to see what its
// own work costs. BENCH_FIRST_COVER names the cover file; BENCH_MOVIES and BENCH_CODECS how many
// movie and codec buttons the launcher shows for the disc.

#include "bench/QuitAfterFirstPaint.h"
#include "platform/CoverCache.h"
#include "platform/DrawnCover.h"
#include "ui_Launcher.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>

#include <cstdlib>
#include <tuple>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    Ui::TForm1 ui;
    ui.setupUi(&window);
    // Buttons 1 to 10 are the movies', 11 to 17 the codecs'.
    for (const auto& [variable, first, count] :
         {std::tuple{"BENCH_MOVIES", 1, 10}, std::tuple{"BENCH_CODECS", 11, 7}}) {
        const char* shown = std::getenv(variable);
        for (int i = 0; shown && i < count; ++i) {
            auto* button =
                window.findChild<QPushButton*>(QStringLiteral("Button%1").arg(first + i));
            button->setVisible(i < std::atoi(shown));
        }
    }
    // The authoring buttons, which the launcher hides in play mode.
    for (QPushButton* button : {ui.Add, ui.Delete, ui.Generic, ui.Save, ui.Init})
        button->hide();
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
