// The disc as a viewer gets it: the demo disc made into an image, the image read back by another
// reader (bsdtar), and the launcher started inside what came out.

#include "check/DiscImage.h"
#include "platform/JpegPicture.h"
#include "tests/gui/GuiTestSupport.h"

#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <filesystem>

namespace {

using LauncherInImage = LauncherTest;

TEST_F(LauncherInImage, ShowsItsFirstCover)
{
    QTemporaryDir work;
    const QString source = work.path() + "/Demo Disc";
    std::filesystem::copy(DEMO_DISC_DIR, source.toStdString(),
                          std::filesystem::copy_options::recursive);
    WriteDiscFile(source, "launcher.exe", "MZ stand-in for the Windows program");

    ImageRequest request;
    request.folder = source.toStdString();
    request.output = (work.path() + "/disc.iso").toStdString();
    const ImageResult image = WriteDiscImage(request);
    ASSERT_TRUE(image) << image.error;
    EXPECT_EQ(image.label, "DEMO_DISC");

    QProcess bsdtar;
    bsdtar.start("bsdtar", {"-xf", QString::fromStdString(request.output), "-C", disc()});
    ASSERT_TRUE(bsdtar.waitForFinished(60000));
    ASSERT_EQ(bsdtar.exitCode(), 0) << bsdtar.readAllStandardError().toStdString();

    TForm1& form = Start(std::string());  // the catalogue that came out of the image
    ShowWindow();
    EXPECT_EQ(form.Button(1)->text(), "Summer at the Lake");
    EXPECT_EQ(form.StatusLine()->text(), "");

    // The cover area shows the first cover, as the launcher draws it from the author's own file.
    const QSize area = form.CoverArea()->size();
    JpegPicture cover;
    ASSERT_TRUE(cover.Load(source + "/Images/cover1.jpg", area));
    QImage expected(area, QImage::Format_RGB32);
    QPainter painter(&expected);
    cover.DrawStretched(painter, QRect(QPoint(0, 0), area));
    painter.end();
    for (const QPoint at :
         {QPoint(area.width() / 4, area.height() / 4), QPoint(area.width() / 2, area.height() / 2),
          QPoint(area.width() * 3 / 4, area.height() * 3 / 4)}) {
        EXPECT_TRUE(ColourNear(CoverPixel(at.x(), at.y()), expected.pixelColor(at), 8))
            << "cover at " << at.x() << "," << at.y();
    }
    EXPECT_FALSE(ColourNear(CoverPixel(area.width() / 2, area.height() / 2), Qt::black, 8));
}

}  // namespace
