/*
 * Builds the files that the launcher's tests read and takes the main form through a test's life.
 * SetUp makes the test's own disc folder the current one, Start writes the catalogue there,
 * creates the forms and picks the mode, and TearDown closes the form before the old folder comes
 * back. ShowWindow and CoverPixel use the forms without checking them, so Start has to come first.
 */
#include "tests/gui/GuiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QTest>

void WriteDiscFile(const QString& folder, const QString& path, const std::string& bytes)
{
    WriteBytes((folder + QLatin1Char('/') + path).toStdString(), bytes);
}

std::string ReadDiscFile(const QString& folder, const QString& path)
{
    return ReadBytes((folder + QLatin1Char('/') + path).toStdString());
}

void WriteTwoColourCover(const QString& path, int width, int height, const QColor& left,
                         const QColor& right)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, left);
    // The right half takes what the integer division leaves, so an odd width is covered too: of 41
    // pixels, 20 go left and 21 right. A new QImage starts with undefined pixels, so no column may
    // be missed.
    painter.fillRect(width / 2, 0, width - width / 2, height, right);
    painter.end();
    QDir().mkpath(QFileInfo(path).path());
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(image.save(path, "JPG", 95)) << path.toStdString();
}

std::string CatalogueText(const std::vector<std::string>& titles,
                          const std::vector<std::string>& codecNames, const std::string& command,
                          const std::string& params)
{
    std::string text = "[Global]\r\nEntries=" + std::to_string(titles.size()) +
                       "\r\nCommand=" + command + "\r\nParams=" + params +
                       "\r\nCodecs=" + std::to_string(codecNames.size()) + "\r\n";
    for (size_t j = 0; j < codecNames.size(); ++j) {
        // Codecs are numbered from 0 but sections from 1: one codec and one title give Codec0,
        // CodecExe0=setup0.exe and Section1.
        text += "Codec" + std::to_string(j) + "=" + codecNames[j] + "\r\n";
        text += "CodecExe" + std::to_string(j) + "=setup" + std::to_string(j) + ".exe\r\n";
    }
    for (size_t i = 0; i < titles.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        text += "[Section" + n + "]\r\nTitle=" + titles[i] + "\r\nJPG=cover" + n +
                ".jpg\r\nVideo=film" + n + ".avi\r\nDescription=About film " + n +
                "\\nsecond line\r\n";
    }
    return text;
}

bool ColourNear(const QColor& a, const QColor& b, int tolerance)
{
    // The limit holds for each channel by itself and is inclusive; alpha is not compared.
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void LauncherTest::SetUp()
{
    previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(disc()));
}

void LauncherTest::TearDown()
{
    // The forms are null in a test that never called Start.
    if (forms && forms->form1) {
        // Leave without the close question.
        forms->form1->Modified = false;
        forms->form1->close();
    }
    forms.reset();
    QDir::setCurrent(previousFolder);
}

TForm1& LauncherTest::Start(const std::string& catalogue, bool editMode)
{
    // An empty catalogue writes nothing, so a pelmo.ini the test has already put on the disc stays
    // in use.
    if (!catalogue.empty())
        WriteDiscFile(disc(), QStringLiteral("pelmo.ini"), catalogue);
    forms = CreateForms();
    const char* arguments[] = {"launcher", editMode ? "edit" : "play"};
    // In play mode the count is 1, which leaves the second argument outside the list.
    CheckEditMode(*forms->form1, editMode ? 2 : 1, arguments);
    return *forms->form1;
}

void LauncherTest::ShowWindow()
{
    TForm1& form = *forms->form1;
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QColor LauncherTest::CoverPixel(int x, int y) const
{
    // The coordinates are those of the drawn pixmap, not of the window.
    return forms->form1->CoverArea()->pixmap().toImage().pixelColor(x, y);
}
