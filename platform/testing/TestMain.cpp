// Shared main of every test executable: each run in folders of its own
// (OwnFolder.h), Qt on its offscreen platform and one application object for
// the whole run, created before any test. Tests run
// without a keyring, whatever the desktop has; a test wanting one installs
// its own (FakeSecretStore.h). Every test starts on the real date, whatever
// date the tests before it set: what the simulated platform has recorded
// depends on it.
#include "platform/testing/FakeSecretStore.h"
#include "platform/testing/OwnFolder.h"
#include "platform/testing/TestDisk.h"
#include "platform/win/AppEntry.h"
#include "platform/win/Clock.h"
#include "platform/win/detail/FileSyncer.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>

namespace {

// The wall clock back on the real date and following it; the tick count goes
// on from where it is, so timers of windows that outlive a test keep their order.
class CRealDateEachTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        using namespace std::chrono;
        kavo::CClock::SetNowMs(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
        kavo::CClock::Unfreeze();
    }
};

// A test's files are at their names before the next test begins: none
// lands in a folder the next one has made anew.
class CFilesLanded : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { kavo::win::detail::WaitAllLanded(); }
};

} // namespace

int main(int argc, char** argv)
{
    // Before anything is written: the disk tests make faults with.
    kavo::test::InstallTestDisk();
    kavo::test::RunInOwnFolder(argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KAVO_BIN_DIR", KAVO_BIN_DIR, 0);
    AfxSetQtApplicationAttributes();
    QApplication app(argc, argv);
    kavo::test::CFakeSecretStore noKeyring;
    noKeyring.available = false;
    kavo::CSecretStore::Install(&noKeyring);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CRealDateEachTest);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CFilesLanded);
    return RUN_ALL_TESTS();
}
