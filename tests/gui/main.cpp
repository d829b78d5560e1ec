#include "Startup.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    InstallFontStandIns();
    return RUN_ALL_TESTS();
}
