// The window's stored pictures are the designed JPEGs' pixels, kept so that start-up needs no
// JPEG decode. A changed design that was not written out again by scripts/make-artwork.py shows
// here.

#include "app/StoredPicture.h"
#include "platform/JpegPicture.h"

#include <QFile>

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
