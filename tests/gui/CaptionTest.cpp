// Every caption of the windows' design shows whole in the font the program draws it in: it fits
// inside its button, and each of its letters leaves ink. Where the design font is missing, a
// stand-in of another width or a face that draws some letter in no pixel at all would cut the
// caption short ("Delete Movi", "nit").

#include "dialogs/AboutBox.h"
#include "dialogs/EditDialog.h"
#include "dialogs/SettingsDialog.h"
#include "ui_Launcher.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Pixels a letter darkens when it is drawn black on white in the font.
int InkOf(const QFont& font, QChar letter)
{
    QImage canvas(48, 48, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(canvas.rect(), Qt::AlignCenter, QString(letter));
    painter.end();
    int ink = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            ink += qGray(canvas.pixel(x, y)) < 160 ? 1 : 0;
    return ink;
}

void ExpectCaptionsShowWhole(const QWidget& form)
{
    for (const QPushButton* button : form.findChildren<QPushButton*>()) {
        const QString caption = button->text();
        const std::string name = button->objectName().toStdString();
        // A frame of two pixels on each side, and a pixel of air.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(caption), button->width() - 6)
            << name << ": \"" << caption.toStdString() << "\" in "
            << button->fontInfo().family().toStdString();
        for (const QChar letter : caption) {
            if (!letter.isSpace() && letter != QLatin1Char('&')) {
                EXPECT_GT(InkOf(button->font(), letter), 0)
                    << name << ": '" << QString(letter).toStdString() << "' leaves no ink in "
                    << button->fontInfo().family().toStdString();
            }
        }
    }
}

}  // namespace

TEST(Captions, TheMainWindowsCaptionsShowWhole)
{
    QWidget window;
    Ui::TForm1 design;
    design.setupUi(&window);
    ExpectCaptionsShowWhole(window);
}

TEST(Captions, TheDialogsCaptionsShowWhole)
{
    QWidget owner;
    ExpectCaptionsShowWhole(TForm2(std::string(), &owner));
    ExpectCaptionsShowWhole(TForm3(std::string(), &owner));
    ExpectCaptionsShowWhole(TForm4(&owner));
}
