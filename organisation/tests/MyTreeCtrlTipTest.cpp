/*
 * Checks how tip text is broken into lines and how a device tip is put together from the address,
 * title, maker, description and type. The tip passes through the same kind of wrapping, so two
 * breaks occur in it: \r\n between its fields and a bare \n within a field.
 */
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tree/MyTreeCtrl.h"

#include <gtest/gtest.h>

namespace {

TEST(TipText, WrapsAfterEveryWidthCharacters)
{
    const CString line39(L"abcdefghijklmnopqrstuvwxyz0123456789ABC");
    EXPECT_EQ(WrapTipText(line39, 11), CString(L"abcdefghijk\nlmnopqrstuv\nwxyz0123456\n789ABC"));
    // 22 characters fill two lines of 11 exactly, and no break follows the last one.
    EXPECT_EQ(WrapTipText(CString(L"abcdefghijklmnopqrstuv"), 11), CString(L"abcdefghijk\nlmnopqrstuv"));
    EXPECT_EQ(WrapTipText(CString(L"short"), 11), CString(L"short"));
    // A width of 0 turns wrapping off.
    EXPECT_EQ(WrapTipText(line39, 0), line39);
}

// A name is broken between its words, never inside one; only a word longer
// than the width is cut at the width.
TEST(TipText, BreaksBetweenWordsWithinTheWidth)
{
    // "Title:Guard Room" has 16 characters, so it fits at 16, but at 15 the break moves back to
    // the space, which it replaces. Chinese text counts by character, not by byte.
    const struct
    {
        const wchar_t* line;
        int width;
        const wchar_t* wrapped;
    } cases[] = {
        {L"Title:Guard Room IPC 3", 16, L"Title:Guard Room\nIPC 3"},
        {L"Title:Guard Room IPC 3", 15, L"Title:Guard\nRoom IPC 3"},
        {L"Title:Guard Room", 11, L"Title:Guard\nRoom"},
        {L"Title:Gate Storeroom-North", 11, L"Title:Gate\nStoreroom-N\north"},
        {L"标题:门卫室摄像机三号", 5, L"标题:门卫\n室摄像机三\n号"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapTipText(CString(c.line), c.width), CString(c.wrapped)) << c.line << " " << c.width;
}

TEST_F(TreeFixture, DeviceTipHasFiveLinesAndOnlyKnownMakers)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLDevice* known = b.Device(hq, "D1", "Gate", 1, 11);
        SetText(known->ipAddress, "10.0.0.1");
        SetText(known->manufacturer, "hik");
        SetText(known->description, "North gate");
        IFLDevice* other = b.Device(hq, "D2", "Yard", 1, 21);
        SetText(other->ipAddress, "10.0.0.2");
        // Contains a known code but is not one, so the maker line stays empty.
        SetText(other->manufacturer, "hikvision");
    });
    Fill();
    CString tip;
    ASSERT_TRUE(m_tree.GetDeviceTipText(tip, m_tree.FindItemById(FL_NODE_DEVICE, "D1")));
    // At 11 characters "ManuFac:hik" just fits, while "Dev Type:DVR" has 12 and breaks.
    EXPECT_EQ(tip, CString(L"IP:10.0.0.1\r\nTitle:Gate\r\nManuFac:hik\r\nDev\nDesc:North\ngate\r\nDev\nType:DVR"));
    ASSERT_TRUE(m_tree.GetDeviceTipText(tip, m_tree.FindItemById(FL_NODE_DEVICE, "D2")));
    EXPECT_EQ(tip, CString(L"IP:10.0.0.2\r\nTitle:Yard\r\n\r\nDev Desc:\r\nDev\nType:DVR"));
    EXPECT_FALSE(m_tree.GetDeviceTipText(tip, m_tree.FindChannelItemByKey(L"11")));
}

} // namespace
