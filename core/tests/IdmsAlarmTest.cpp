/*
 * Pins the alarm numbering as three views of one table: a code such as 401, a slot that starts at
 * kIdmsFirstSlot, and a position counted from zero. The slot tests check the arithmetic in both
 * directions, while the name tests go through the process-wide language object, which a
 * CLangTestFolder must first point at a folder.
 */
#include "core/events/IdmsAlarm.h"
#include "core/tests/LangTestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CodeCase
{
    int code;
    int index;
};

TEST(IdmsAlarm, CodeToSlotByHundreds)
{
    // Each hundred has its own base slot and the remainder is added to it: 211 gives 16 + 11 = 27.
    // Codes below 100 share slot 7 with code 100, and 150 simply runs on to 7 + 50 = 57.
    const CodeCase cases[] = {{3, 7},     {-5, 7},    {99, 7},    {100, 7},   {108, 15},  {150, 57},
                              {200, 16},  {211, 27},  {300, 28},  {301, 29},  {400, 30},  {401, 31}};
    for (const CodeCase& c : cases)
        EXPECT_EQ(AlarmCodeToIndex(c.code), c.index) << c.code;
}

TEST(IdmsAlarm, SlotToCodeByRanges)
{
    // The expected code stands first, the slot second. Slots below 7 count down from 100, so slot
    // 0 gives 93; past slot 31 the answer is -1.
    const CodeCase cases[] = {{93, 0},   {100, 7},   {108, 15},  {200, 16},  {211, 27},
                              {300, 28}, {301, 29},  {400, 30},  {401, 31},  {-1, 32},  {-1, 100}};
    for (const CodeCase& c : cases)
        EXPECT_EQ(AlarmIndexToCode(c.index), c.code) << c.index;
}

TEST(IdmsAlarm, EveryKindRoundTripsThroughItsSlot)
{
    for (int index = 0; index < kIdmsAlarmKindCount; ++index) {
        const int slot = index + kIdmsFirstSlot;
        EXPECT_EQ(AlarmCodeToIndex(AlarmIndexToCode(slot)), slot);
    }
}

class IdmsAlarmNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // LieAlarm is left out on purpose of the check below: a known kind without a translation
        // shows its key, not the generic text.
        m_folder.WriteLanguage("Chinese", "[String]\niDmsAlarm=Generic\nPlateKnownAlarm=Known plate\n"
                                          "PasteAlarm=Paste\n");
        m_folder.Select(1);
    }
    CLangTestFolder m_folder;
};

TEST_F(IdmsAlarmNames, NamesAreTranslatedAndUnknownCodesAreGeneric)
{
    EXPECT_EQ(std::wstring(GetIDmsAlarmName(401).GetString()), L"Known plate");
    EXPECT_EQ(std::wstring(GetIDmsAlarmName(100).GetString()), L"Paste");
    EXPECT_EQ(std::wstring(GetIDmsAlarmName(201).GetString()), L"LieAlarm");
    // 109, 212 and 402 lie one past the end of their ranges. 99 shares a slot with 100 yet must
    // not take its name.
    for (int code : {109, 212, 402, 0, -1, 99})
        EXPECT_EQ(std::wstring(GetIDmsAlarmName(code).GetString()), L"Generic") << code;

    // Takes the position, not the slot: 401 is position 24 but slot 31.
    EXPECT_EQ(std::wstring(GetIDmsAlarmNameByIndex(24).GetString()), L"Known plate");
    EXPECT_EQ(std::wstring(GetIDmsAlarmNameByIndex(0).GetString()), L"Paste");
    for (int index : {25, -1, 1000})
        EXPECT_EQ(std::wstring(GetIDmsAlarmNameByIndex(index).GetString()), L"Generic") << index;
}

// Every kind of the table, by code and by position, names its own key.
TEST(IdmsAlarm, EveryKindNamesItsOwnKey)
{
    CLangTestFolder folder;
    folder.Select(3);  // no language file: the keys come back as they are
    const struct
    {
        int code;
        const wchar_t* name;
    } kinds[] = {
        {100, L"PasteAlarm"},          {101, L"InvalidCardAlarm"},   {102, L"CdpBlockedAlarm"},
        {103, L"MnpBlockAlarm"},       {104, L"MnpInsertAlarm"},     {105, L"MoneyLeftAlarm"},
        {106, L"PanelBlockedAlarm"},   {107, L"FaceBlockedAlarm"},   {108, L"GpioAlarm"},
        {200, L"BaggageAlarm"},        {201, L"LieAlarm"},           {202, L"ManyPeopleAlarm"},
        {203, L"LingeringAlarm"},      {204, L"GatheringAlarm"},     {205, L"ForbidAccessAlarm"},
        {206, L"CameraBlockedAlarm"},  {207, L"CameraBrightAlarm"},  {208, L"CameraColorAlarm"},
        {209, L"CameraNoSignalAlarm"}, {210, L"CameraBlurAlarm"},    {211, L"CameraNoiseAlarm"},
        {300, L"FaceUnknownAlarm"},    {301, L"FaceKnownAlarm"},     {400, L"PlateUnknownAlarm"},
        {401, L"PlateKnownAlarm"},
    };
    // Rows must stay in table order, since the position is counted along with them: 300 is row 21,
    // hence slot 28.
    int index = 0;
    for (const auto& k : kinds)
    {
        EXPECT_EQ(std::wstring(GetIDmsAlarmName(k.code).GetString()), k.name) << k.code;
        EXPECT_EQ(std::wstring(GetIDmsAlarmNameByIndex(index).GetString()), k.name) << index;
        EXPECT_EQ(AlarmCodeToIndex(k.code), index + kIdmsFirstSlot) << k.code;
        ++index;
    }
}

} // namespace
