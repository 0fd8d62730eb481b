/*
 * Checks the pass that decides whether a recording volume is low on space, and the reading of the
 * settings behind it. The fixture hands the watch lambdas over its own fields, so a test sets
 * paths, free shares and the switch, runs a pass and then looks at what was measured, logged and
 * posted. A pass takes the flag as it stood and returns the new one, so the tests feed flags in by
 * hand. The settings test reads real ini files from a scratch folder instead.
 */
#include "schemes/RecordVolumes.h"

#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// A watch over volumes whose free share a test sets; folders not in the table
// cannot be measured.
class VolumeWatch : public testing::Test
{
protected:
    CRecordVolumeWatch Make()
    {
        CRecordVolumeWatch::tagSources s;
        // The lambdas hold the fixture's pointer, so fields changed after Make() count from the
        // next pass, and the watch must not outlive the test.
        s.enabled = [this] { return enabled; };
        s.volumePaths = [this] { return paths; };
        s.measure = [this](const CString& folder, ULONGLONG* freeBytes, ULONGLONG* totalBytes) {
            // The attempt is entered before the lookup, so a folder that cannot be measured still
            // shows up in measured. The total is 100 throughout, which makes the table's number
            // the percentage itself.
            measured.push_back(folder);
            auto it = freePercent.find(folder);
            if (it == freePercent.end())
                return false;
            *freeBytes = it->second;
            *totalBytes = 100;
            return true;
        };
        s.postStorageLow = [this] { ++storageLow; };
        s.log = [this](const CString& line) { logs.push_back(line); };
        s.programFolder = L"/opt/kavo/";
        return CRecordVolumeWatch(std::move(s));
    }

    int enabled = 1;
    std::vector<CString> paths;
    std::map<CString, ULONGLONG> freePercent;
    std::vector<CString> measured;
    std::vector<CString> logs;
    int storageLow = 0;
};

TEST_F(VolumeWatch, LowBelowAFifthFreeBothSidesOfTheLine)
{
    paths = {L"record"};
    CRecordVolumeWatch watch = Make();
    freePercent[L"/opt/kavo/record"] = 19;
    EXPECT_EQ(watch.Pass(0), 1);
    EXPECT_EQ(storageLow, 1);
    EXPECT_EQ(watch.Pass(1), 1);
    EXPECT_EQ(storageLow, 2) << "request 215 on every pass while low";
    // 20 of 100 is the line itself and no longer low: the flag falls from 1 to 0 and storageLow
    // stays at 2.
    freePercent[L"/opt/kavo/record"] = 20;
    EXPECT_EQ(watch.Pass(1), 0);
    EXPECT_EQ(storageLow, 2);
    freePercent[L"/opt/kavo/record"] = 79;
    EXPECT_EQ(watch.Pass(0), 0) << "79% free is not low";
}

TEST_F(VolumeWatch, DisabledClearsTheFlagWithoutMeasuring)
{
    paths = {L"record"};
    freePercent[L"/opt/kavo/record"] = 1;
    enabled = 0;
    EXPECT_EQ(Make().Pass(1), 0);
    EXPECT_TRUE(measured.empty());
    EXPECT_EQ(storageLow, 0);
}

TEST_F(VolumeWatch, UnmeasurableVolumeLeavesTheFlagAndTheFirstLowEndsThePass)
{
    paths = {L"/mnt/gone", L"/mnt/low", L"/mnt/fine"};
    freePercent[L"/mnt/low"] = 5;
    freePercent[L"/mnt/fine"] = 90;
    CRecordVolumeWatch watch = Make();
    EXPECT_EQ(watch.Pass(0), 1);
    // The pass ends at /mnt/low, so /mnt/fine is not measured at all.
    EXPECT_EQ(measured, (std::vector<CString>{L"/mnt/gone", L"/mnt/low"}));
    paths = {L"/mnt/gone"};
    EXPECT_EQ(watch.Pass(1), 1) << "nothing measured: the flag stays";
}

TEST_F(VolumeWatch, DriveRootsOfAnotherSystemAreSkippedWithOneLine)
{
    paths = {L"D:\\record", L"", L"data\\rec"};
    freePercent[L"/opt/kavo/data/rec"] = 50;
    CRecordVolumeWatch watch = Make();
    EXPECT_EQ(watch.Pass(1), 0);
    EXPECT_EQ(watch.Pass(1), 0);
    // Only the third path is measured, once per pass, with its backslash turned into a slash below
    // the program folder.
    EXPECT_EQ(measured, (std::vector<CString>{L"/opt/kavo/data/rec", L"/opt/kavo/data/rec"}));
    ASSERT_EQ(logs.size(), 2u) << "one line per skipped path, not one per pass";
    EXPECT_NE(logs[0].Find(L"D:\\record"), -1);
}

TEST(RecordVolumeSettings, ReadsVolumesAndTheSwitchFromTheirFiles)
{
    const CTestFolder volumes("kavo-volumes-test");
    const std::filesystem::path& folder = volumes.Path();
    {
        // The block closes both streams, so the text is on disk before the readers open the files.
        std::ofstream vss(folder / "vssconfig.ini");
        // Volume 2 has no key. The count of 3 still gives it an empty entry, and volume 3 keeps
        // its place.
        vss << "[ServiceConfig]\r\nStoreVolumeCount=3\r\nVolume[1]Path=record\r\nVolume[3]Path=D:\\rec\r\n";
        std::ofstream config(folder / "KSoft_Config.ini");
        config << "[Ex]\r\nRecordPlanEnable=1\r\n";
    }
    const CString base(folder.wstring().c_str());
    EXPECT_EQ(ReadVolumePaths(base + L"/vssconfig.ini"), (std::vector<CString>{L"record", L"", L"D:\\rec"}));
    EXPECT_EQ(ReadRecordPlanEnable(base + L"/KSoft_Config.ini"), 1);
    EXPECT_TRUE(ReadVolumePaths(base + L"/missing.ini").empty());
    EXPECT_EQ(ReadRecordPlanEnable(base + L"/missing.ini"), 0);
}

} // namespace
