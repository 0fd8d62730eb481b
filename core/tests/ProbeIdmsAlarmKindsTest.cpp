// Blind probes: iDms alarm kinds, their slots and their translated names.

#include "core/events/IdmsAlarm.h"
#include "core/tests/LangTestFolder.h"

#include <gtest/gtest.h>

namespace {

// Pins how iDms alarm codes, slots and display names map to one another. Each test starts with a
// fixture that writes a small English language file and selects it, so name lookups run against
// known translations. Slots are table indexes shifted up by 7.
class ProbeIdmsAlarmKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A language whose file translates the generic name and one kind name,
        // so that the probes see the translation applied.
        m_lang.WriteLanguage("English", "[String]\niDmsAlarm=Generic#iDms\nPlateKnownAlarm=Known#plate\n");
        m_lang.Select(2);
    }

    CLangTestFolder m_lang;
};

TEST_F(ProbeIdmsAlarmKinds, NamesByCodeFollowTheTableAndFallBackToTheGenericName)
{
    // Codes 109, 212, 302 and 402 sit just past the end of each group, so they catch a range that
    // grows by one.
    struct Case
    {
        int code;
        const wchar_t* name;
    } cases[] = {
        {100, L"PasteAlarm"},       {108, L"GpioAlarm"},          {109, L"Generic iDms"},
        {200, L"BaggageAlarm"},     {211, L"CameraNoiseAlarm"},   {212, L"Generic iDms"},
        {300, L"FaceUnknownAlarm"}, {301, L"FaceKnownAlarm"},     {302, L"Generic iDms"},
        {400, L"PlateUnknownAlarm"}, {401, L"Known plate"},       {402, L"Generic iDms"},
        {3, L"Generic iDms"},       {99, L"Generic iDms"},        {205, L"ForbidAccessAlarm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetIDmsAlarmName(c.code), CString(c.name)) << "code " << c.code;
}

TEST_F(ProbeIdmsAlarmKinds, NamesByIndexRunZeroToTwentyFour)
{
    EXPECT_EQ(GetIDmsAlarmNameByIndex(0), CString(L"PasteAlarm"));
    EXPECT_EQ(GetIDmsAlarmNameByIndex(9), CString(L"BaggageAlarm"));
    // Groups are packed without gaps: nine 1xx codes and twelve 2xx codes come first, so 300 lands
    // on index 21.
    EXPECT_EQ(GetIDmsAlarmNameByIndex(21), CString(L"FaceUnknownAlarm"));
    EXPECT_EQ(GetIDmsAlarmNameByIndex(24), CString(L"Known plate"));
    EXPECT_EQ(GetIDmsAlarmNameByIndex(25), CString(L"Generic iDms"));
    EXPECT_EQ(GetIDmsAlarmNameByIndex(-1), CString(L"Generic iDms"));
}

TEST_F(ProbeIdmsAlarmKinds, CodeToSlotArithmetic)
{
    // Each hundred has its own offset, and gaps are not rejected: 150 - 93 = 57. Codes below 100
    // give 7, the same slot as 100.
    struct Case
    {
        int code;
        int slot;
    } cases[] = {
        {3, 7},     {99, 7},    {100, 7},   {108, 15},  {150, 57},  {199, 106}, {200, 16},
        {211, 27},  {299, 115}, {300, 28},  {301, 29},  {399, 127}, {400, 30},  {401, 31},
        {1000, 630},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlarmCodeToIndex(c.code), c.slot) << "code " << c.code;
}

TEST_F(ProbeIdmsAlarmKinds, SlotToCodeArithmetic)
{
    // Slots below 7 still use the first offset, so 0 gives 93, while 32 and above give -1.
    struct Case
    {
        int slot;
        int code;
    } cases[] = {
        {0, 93},    {7, 100},   {15, 108},  {16, 200},  {27, 211},  {28, 300},
        {29, 301},  {30, 400},  {31, 401},  {32, -1},   {100, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlarmIndexToCode(c.slot), c.code) << "slot " << c.slot;
}

TEST_F(ProbeIdmsAlarmKinds, EveryTableSlotMapsBackToItsCode)
{
    // Must stay in table order, since position i is both the name index and slot 7 + i.
    const int codes[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 201, 202, 203,
                         204, 205, 206, 207, 208, 209, 210, 211, 300, 301, 400, 401};
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(AlarmCodeToIndex(codes[i]), 7 + i) << codes[i];
        EXPECT_EQ(AlarmIndexToCode(7 + i), codes[i]) << 7 + i;
        EXPECT_EQ(GetIDmsAlarmNameByIndex(i), GetIDmsAlarmName(codes[i])) << codes[i];
    }
}

} // namespace
