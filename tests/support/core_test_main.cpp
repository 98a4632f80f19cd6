// Qt
#include <QCoreApplication>

// standard
#include <gtest/gtest.h>

// Core tests need an application object for Qt's file, codec and event services.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
