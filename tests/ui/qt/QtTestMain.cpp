// One Qt application for all binding tests, always on the offscreen platform:
// no display needed, and sizes and pixels do not depend on a desktop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/qt/QtApplication.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    ui::QtApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
