// GoogleTest's main for tests that drive widgets: one QApplication on the offscreen platform unless
// another one is asked for, named as the program names itself.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessaroll"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
