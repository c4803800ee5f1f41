// Test main for the layers that need no widgets: a QGuiApplication on the
// offscreen platform and the process-wide objects, as the program creates them.
#include "engine/ProcessObjects.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qmtest::PrepareProcessEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    return RUN_ALL_TESTS();
}
