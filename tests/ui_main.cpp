#include "shell/ui/frm_acerca_de.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("KIVAR_SYSDIR")) qputenv("KIVAR_SYSDIR", QByteArray(KIVAR_BINARY_DIR));
    // What the program remembers for the user goes to a folder of this run.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    kivar::frmAcercaDe::pausaMs = 10;  // the splash's pause, not under test, shortened
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
