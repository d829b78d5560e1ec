#pragma once
// A disc folder per test, the launcher's forms made in it, and the seams answered and recorded.

#include "app/Launcher.h"
#include "app/Startup.h"
#include "tests/support/QtPaths.h"
#include "tests/support/SeamRecorder.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Writes `bytes` to `path` below the folder, making the folders on the way.
void WriteDiscFile(const QString& folder, const QString& path, const std::string& bytes);
std::string ReadDiscFile(const QString& folder, const QString& path);

// A cover whose left half is `left` and right half `right`.
void WriteTwoColourCover(const QString& path, int width, int height, const QColor& left,
                         const QColor& right);

// A catalogue with one section per title (pictures "coverN.jpg", videos "filmN.avi").
std::string CatalogueText(const std::vector<std::string>& titles,
                          const std::vector<std::string>& codecNames = {},
                          const std::string& command = "player", const std::string& params = "%s");

bool ColourNear(const QColor& a, const QColor& b, int tolerance = 24);

class LauncherTest : public ::testing::Test, protected SeamRecorder {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the forms in the disc folder, as the program does at start-up.
    TForm1& Start(const std::string& catalogue, bool editMode = false);
    // Shows the main window and lets its first activation run.
    void ShowWindow();
    QColor CoverPixel(int x, int y) const;

    QString disc() const { return FolderPath(folder); }

    std::unique_ptr<LauncherForms> forms;

private:
    TestFolder folder;
    QString previousFolder;
};
