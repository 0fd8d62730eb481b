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
    const CodeCase cases[] = {{3, 7},     {-5, 7},    {99, 7},    {100, 7},   {108, 15},  {150, 57},
                              {200, 16},  {211, 27},  {300, 28},  {301, 29},  {400, 30},  {401, 31}};
    for (const CodeCase& c : cases)
        EXPECT_EQ(AlarmCodeToIndex(c.code), c.index) << c.code;
}

TEST(IdmsAlarm, SlotToCodeByRanges)
{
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
    for (int code : {109, 212, 402, 0, -1, 99})
        EXPECT_EQ(std::wstring(GetIDmsAlarmName(code).GetString()), L"Generic") << code;

    EXPECT_EQ(std::wstring(GetIDmsAlarmNameByIndex(24).GetString()), L"Known plate");
    EXPECT_EQ(std::wstring(GetIDmsAlarmNameByIndex(0).GetString()), L"Paste");
    for (int index : {25, -1, 1000})
        EXPECT_EQ(std::wstring(GetIDmsAlarmNameByIndex(index).GetString()), L"Generic") << index;
}

} // namespace
