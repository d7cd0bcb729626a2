#include <gtest/gtest.h>
#include <QByteArray>
#include <QtGlobal>

int main(int argc, char** argv)
{
    // Tests load the verification library from the build folder.
    if (qEnvironmentVariableIsEmpty("KIVAR_SYSDIR")) qputenv("KIVAR_SYSDIR", QByteArray(KIVAR_BINARY_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
