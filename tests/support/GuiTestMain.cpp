// The main() of every test program that makes widgets: a QApplication with the font stand-ins
// the program itself installs.

#include "look/Fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // GUI tests run on the build's test platform unless told otherwise (offscreen, where listing
    // the tests needs no display either).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", LAUNCHER_TEST_PLATFORM);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    InstallFontStandIns();
    return RUN_ALL_TESTS();
}
