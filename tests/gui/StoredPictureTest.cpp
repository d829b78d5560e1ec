// The window's stored pictures are the designed JPEGs' pixels, kept so that start-up needs no
// JPEG decode. A changed design that was not written out again by scripts/make-artwork.py shows
// here.

#include "app/StoredPicture.h"
#include "platform/JpegPicture.h"

#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

TEST(StoredPicture, HoldsExactlyWhatTheDesignedJpegDecodesTo)
{
    struct Case {
        const char* name;
        QSize size;
    };
    for (const Case& c : {Case{"background", {625, 720}}, Case{"header", {530, 53}}}) {
        SCOPED_TRACE(c.name);
        QFile designed(QStringLiteral(LAUNCHER_RESOURCES_DIR "/%1.jpg").arg(c.name));
        ASSERT_TRUE(designed.open(QIODevice::ReadOnly));
        JpegPicture jpeg;
        ASSERT_TRUE(jpeg.LoadFromBytes(designed.readAll()));

        const QImage stored = LoadStoredPicture(QStringLiteral(":/%1.pixels").arg(c.name));
        EXPECT_EQ(stored.size(), c.size);
        EXPECT_EQ(stored.format(), QImage::Format_RGB32);
        EXPECT_TRUE(stored == jpeg.Image()) << "run scripts/make-artwork.py";
    }
}

TEST(StoredPicture, MissingResourceGivesNoPicture)
{
    EXPECT_TRUE(LoadStoredPicture(QStringLiteral(":/no-such.pixels")).isNull());
}

// The window draws the background's film strips and the header as bands; what the labels show is
// the whole picture all the same, as far as each label reaches.
TEST(StoredPicture, LabelShowsTheWholePictureFromItsBands)
{
    for (const char* name : {"background", "header"}) {
        SCOPED_TRACE(name);
        const QString resource = QStringLiteral(":/%1.pixels").arg(name);
        const QImage whole = LoadStoredPicture(resource);
        ASSERT_FALSE(whole.isNull());
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette black = window.palette();
        black.setColor(QPalette::Window, Qt::black);
        window.setPalette(black);
        QLabel label(&window);
        label.setGeometry(0, 0, whole.width() - 1, whole.height() - 3);
        ShowStoredPicture(&label, resource);
        window.resize(whole.size());
        const QImage shown =
            window.grab(label.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(shown == whole.copy(label.geometry()));
    }
}

// Only the columns that hold more than black are kept as pictures: the background's two film
// strips, not the black between them.
TEST(StoredPicture, KeepsOnlyTheColumnsThatAreNotAllOneColour)
{
    const StoredPictureBands background =
        LoadStoredPictureBands(QStringLiteral(":/background.pixels"));
    ASSERT_FALSE(background.bands.empty());
    EXPECT_EQ(background.commonest, qRgb(0, 0, 0));
    int kept = 0;
    for (const StoredPictureBands::Band& band : background.bands)
        kept += band.pixels.width();
    EXPECT_LT(kept, background.size.width() / 10);
}
