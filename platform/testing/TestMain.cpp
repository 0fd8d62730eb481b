// Shared main of every test executable: Qt on its offscreen platform and one
// application object for the whole run, created before any test. Tests run
// without a keyring, whatever the desktop has; a test wanting one installs
// its own (FakeSecretStore.h).
#include "platform/testing/FakeSecretStore.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KAVO_BIN_DIR", KAVO_BIN_DIR, 0);
    QApplication app(argc, argv);
    kavo::test::CFakeSecretStore noKeyring;
    noKeyring.available = false;
    kavo::CSecretStore::Install(&noKeyring);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
