/*
 * Checks how a pane handle is turned into the label and number a log entry shows for it.
 * FindLogPane asks a lookup function for each window slot and then asks that window which of its
 * panes has the handle; the fake windows here answer from maps the test fills. The first window
 * that knows the pane decides the label, so the order of the slots matters. Windows that are
 * absent, or whose handle is gone, are passed over.
 */
#include "core/logs/LogDecoderContext.h"
#include "platform/win/WinUser.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class CFakeControl : public IVideoCtrlRouting
{
public:
    // Maps a pane handle to its index counted from 0; a handle not in the map gives -1, which
    // means the pane belongs elsewhere.
    std::map<PaneHandle, int> panes;
    int GetWndIndex(PaneHandle pane) override
    {
        auto it = panes.find(pane);
        return it == panes.end() ? -1 : it->second;
    }
    void SetWndStateIcon(PaneHandle, int, int, int) override {}
    void SetWndIdle(int, BOOL) override {}
    void RefreshWnd(int) override {}
};

class CCreatedWnd : public CWnd
{
public:
    // A real window is created because the lookup passes over objects without a window handle.
    CCreatedWnd() { CreateEx(0, AfxRegisterWndClass(0), L"w", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0); }
    ~CCreatedWnd() override
    {
        // A test may have destroyed the window already, so the handle is checked first.
        if (GetSafeHwnd())
            DestroyWindow();
    }
};

class CPaneWindow : public CCreatedWnd, public ILogPaneOwner, public IFullMapViewOwner
{
public:
    IVideoCtrlRouting* GetLogVideoCtrl() override { return &control; }
    // Null stands for a picture window whose full map view is not open.
    IVideoCtrlRouting* GetFullMapVideoCtrl() override { return fullMap ? &fullMapControl : nullptr; }
    CFakeControl control;
    CFakeControl fullMapControl;
    bool fullMap = false;
};

class CPlaybackWindow : public CCreatedWnd, public IPlaybackDlgRouting
{
public:
    void OnRecordQueryResult(tagLogicMsg&) override {}
    void OnStartPlaybackResult(tagLogicMsg&) override {}
    void OnPauseResult(tagLogicMsg&) override {}
    void OnStopPlaybackResult(tagLogicMsg&) override {}
    void OnPlayProgress(tagLogicMsg&) override {}
    IVideoCtrlRouting* GetVideoCtrl() override { return &control; }
    CFakeControl control;
};

class CSliceWindow : public CCreatedWnd, public ISliceAnalyseDlgRouting
{
public:
    // Here 0 means "not mine", unlike the -1 of the other windows, so slice windows count from 1.
    int WindowIndexOf(PaneHandle pane) override { return pane >= 0x500 && pane < 0x600 ? static_cast<int>(pane - 0x500) : 0; }
    void OnRecordQueryResult(tagLogicMsg&) override {}
    void OnStartPlaybackResult(tagLogicMsg&) override {}
    void OnPauseResult(tagLogicMsg&) override {}
    void OnStopPlaybackResult(tagLogicMsg&) override {}
    void OnPlayProgress(tagLogicMsg&) override {}
    void OnAnalyseStepResult(tagLogicMsg&) override {}
    void OnPlayControlResult(tagLogicMsg&) override {}
};

} // namespace

TEST(LogPaneLookup, AsksTheWindowsInOrderAndSkipsThoseNotCreated)
{
    CPaneWindow manage;
    CPlaybackWindow playback;
    CPaneWindow picture;
    CPaneWindow alarm;
    CSliceWindow slice;
    // 0x101 is known to both the live view and playback; the expected label shows that the live
    // view is asked first.
    manage.control.panes = {{0x101, 2}};
    playback.control.panes = {{0x101, 0}, {0x201, 4}};
    picture.control.panes = {{0x301, 0}};
    alarm.control.panes = {{0x401, 1}};
    picture.fullMapControl.panes = {{0x601, 6}};
    std::map<WindowSlot, CWnd*> windows = {{SLOT_MANAGE, &manage},   {SLOT_PLAYBACK, &playback},
                                           {SLOT_PICTURE, &picture}, {SLOT_ALARM, &alarm},
                                           {SLOT_SLICE_ANALYSE, &slice}};
    auto lookup = [&](WindowSlot slot) {
        auto it = windows.find(slot);
        return it == windows.end() ? nullptr : it->second;
    };
    struct tagCase
    {
        PaneHandle pane;
        const wchar_t* label;
        const wchar_t* number;
    };
    // Ordinary windows show the index plus one: index 2 gives "3". The slice window shows its
    // index unchanged up to 8, so 0x508 gives "8", while 0x509 and 0x515 (9 and 21) give "Play
    // window".
    const tagCase cases[] = {
        {0x101, L"Main window number", L"3"},  {0x201, L"Playback window number", L"5"},
        {0x301, L"Map window number", L"1"},   {0x401, L"Relate window number", L"2"},
        {0x505, L"Slice window", L"5"},        {0x508, L"Slice window", L"8"},
        {0x509, L"Slice window", L"Play window"}, {0x515, L"Slice window", L"Play window"},
    };
    for (const tagCase& c : cases) {
        CString label;
        CString number;
        ASSERT_TRUE(FindLogPane(lookup, c.pane, &label, &number)) << c.pane;
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(number, c.number);
    }
    CString label;
    CString number;
    // The pane is already in the full map's table, but the picture window returns no full map
    // control until the flag is set. After that index 6 is shown as "7".
    EXPECT_FALSE(FindLogPane(lookup, 0x601, &label, &number));
    picture.fullMap = true;
    ASSERT_TRUE(FindLogPane(lookup, 0x601, &label, &number));
    EXPECT_EQ(label, L"Full map window number");
    EXPECT_EQ(number, L"7");
    EXPECT_FALSE(FindLogPane(lookup, 0x999, &label, &number));

    // Only the live view is there, or it lost its window.
    windows = {{SLOT_MANAGE, &manage}};
    EXPECT_TRUE(FindLogPane(lookup, 0x101, &label, &number));
    // The object stays in the map with its panes; only its window handle is gone, and that alone
    // ends the match.
    manage.DestroyWindow();
    EXPECT_FALSE(FindLogPane(lookup, 0x101, &label, &number));
}
