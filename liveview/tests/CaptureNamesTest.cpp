/*
 * Checks how capture folders, picture file names and the log record of a capture are built. Names
 * fills a tagCaptureNames from plain arguments, and each NameCase row pairs one with the exact
 * file name expected from it. The folder parts and the log record have tests of their own. The
 * expected strings fix the replacement of separators and doubled dots, so a name cannot add a
 * folder level.
 */
#include "liveview/CaptureNames.h"

#include "platform/dorvan/LogicCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct NameCase
{
    // Becomes the suffix of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    tagCaptureNames names;
    const wchar_t* file;
};

class CaptureFileName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(CaptureFileName, StaysInTheDayFolder)
{
    const CString folder = BuildCaptureFolder(L"/PIC", L"admin", L"20240105");
    EXPECT_EQ(folder, CString(L"/PIC/admin/20240105"));
    EXPECT_EQ(BuildCaptureFileName(GetParam().names, L"080509", L".bmp"), CString(GetParam().file));
}

tagCaptureNames Names(const wchar_t* department, int departmentId, const wchar_t* device, const wchar_t* deviceId,
                      const wchar_t* channel, int number, bool ipc)
{
    tagCaptureNames names;
    names.departmentName = department;
    names.departmentId = departmentId;
    names.deviceName = device;
    names.deviceId = deviceId;
    names.channelName = channel;
    names.channelNumber = number;
    names.ipc = ipc;
    return names;
}

// Cleaning keeps the length: in "a/../b" both slashes and the first of the two dots turn into
// underscores, giving "a__._b". For an ipc the channel part is the device name with number 0,
// whatever channel name and number were given.
const NameCase kNameCases[] = {
    {"Ordinary", Names(L"North", 12, L"Gate", L"7701", L"Door", 3, false), L"North(12)_Gate(7701)_Door(3)_080509.bmp"},
    {"IpcNamesItsDeviceTwice", Names(L"North", 12, L"Cam", L"7702", L"ignored", 1, true),
     L"North(12)_Cam(7702)_Cam(0)_080509.bmp"},
    {"DeviceWithDotsAndSlashes", Names(L"North", 12, L"a/../b", L"7701", L"Door", 3, false),
     L"North(12)_a__._b(7701)_Door(3)_080509.bmp"},
    {"ChannelWithColon", Names(L"North", 12, L"Gate", L"7701", L"C:Door", 3, false),
     L"North(12)_Gate(7701)_C_Door(3)_080509.bmp"},
    {"BackslashInDepartment", Names(L"..\\up", 1, L"Gate", L"7701", L"Door", 3, false),
     L"_._up(1)_Gate(7701)_Door(3)_080509.bmp"},
};

INSTANTIATE_TEST_SUITE_P(Capture, CaptureFileName, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureFolder, UserAndDayAreCleaned)
{
    EXPECT_EQ(BuildCaptureFolder(L"/p", L"../x", L"20240105"), CString(L"/p/_._x/20240105"));
}

TEST(CatchPictureLog, RecordCarriesResultChannelDeviceAndText)
{
    const CString text = BuildCatchPictureLogText(false, L"C:\\PIC\\a.bmp");
    EXPECT_EQ(text, CString(L"CatchPICFail Path:C:\\PIC\\a.bmp"));
    const tagLogicMsg record = BuildCatchPictureLog(false, 3, "7701", text);
    int32_t value = 0;
    int64_t channel = 0;
    // Reading by byte offset pins the record's layout: a field that moves or changes its size
    // fails here even when the builder and the struct still agree. The channel is read as 64 bits.
    const auto* bytes = reinterpret_cast<const char*>(&record);
    EXPECT_EQ(record.code, DORVAN_LOG_CATCH_PICTURE);
    std::memcpy(&value, bytes + 8, sizeof value);
    EXPECT_EQ(value, 1);
    std::memcpy(&value, bytes + 12, sizeof value);
    EXPECT_EQ(value, 1);
    std::memcpy(&channel, bytes + 32, sizeof channel);
    EXPECT_EQ(channel, 3);
    EXPECT_STREQ(bytes + 48, "7701");
    EXPECT_STREQ(bytes + 1072, "CatchPICFail Path:C:\\PIC\\a.bmp");
    EXPECT_EQ(BuildCatchPictureLogText(true, L"x"), CString(L"CatchPICSuccess Path:x"));
}

} // namespace
