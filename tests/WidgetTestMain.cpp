// Test main for widget code: a QApplication on the offscreen platform and the
// process-wide objects, as the program creates them.
#include "engine/ProcessObjects.h"
#include "support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qmtest::PrepareProcessEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    TProcessObjects processObjects;
    return RUN_ALL_TESTS();
}
