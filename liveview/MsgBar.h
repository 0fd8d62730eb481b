#pragma once

// CMsgBar: a small pop-up box of coloured text lines that a window shows in
// its own lower-left corner for short notices. The box runs on the interface
// thread: lines are queued under a lock (from any thread) and shown one per
// pass of a 20 ms window timer; the box closes 2000 ms after its last line by
// the layer's clock, or once that line has had the time it takes to read when
// longer, and a click on it closes it at once. The box widens to hold a line
// on one row, as far as the owner is wide; a line longer still wraps and
// scrolls inside it. A click on a line that names an existing snapshot file
// under the snapshot folder opens its folder with the file selected.

#include "core/roles/MessageBarRole.h"
#include "liveview/MsgBarQueue.h"
#include "platform/win/Dialog.h"
#include "platform/win/RichEditCtrl.h"
#include "res/resource.h"

#include <memory>

class CMsgBar;

class CMsgBarRichEditCtrl : public CRichEditCtrl
{
public:
    explicit CMsgBarRichEditCtrl(CMsgBar& bar) : m_bar(bar) {}
    int m_nClicks = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonDown(UINT nFlags, CPoint point);

private:
    CMsgBar& m_bar;
};

class CMsgBar : public IMessageBarRole
{
public:
    static constexpr COLORREF kBackColour = 0x9D670B;
    static constexpr UINT_PTR kPassTimer = 1;
    static constexpr UINT kPassMs = 20;
    static constexpr int kBoxHeight = 75;
    static constexpr int kBoxWidth = 205;

    CMsgBar();
    ~CMsgBar() override;
    CMsgBar(const CMsgBar&) = delete;
    CMsgBar& operator=(const CMsgBar&) = delete;

    // Opens the box over the owner when it is closed.
    void Start(CWnd* owner) override;
    // Places the box at the owner's lower-left corner; hidden while another
    // window covers the owner there.
    void Reposition() override;
    // Queues a line; the caller never waits for it to be shown.
    void AddMessage(COLORREF colour, const CString& text) override;
    // Closes the box and forgets what it showed (the owner's reset).
    void Close() override;
    // One pass of the box: hide when covered, close when idle, show one line.
    void Pass();

    // 205 x 75 at the owner's lower-left corner, in screen coordinates, or
    // as wide as asked, within the owner's width less 5 pixels each side.
    static RECT GetBarRect(const RECT& ownerClientOnScreen, int width = kBoxWidth);
    bool IsOwnerVisibleAt(int x, int y) const;
    // The click on the text: open the named snapshot's folder, then close.
    void OnTextClicked();

    bool IsOpen() const override { return m_nThreadCount != 0; }
    CString GetText() const;
    CWnd* GetBarWindow() const;
    size_t PendingCount() const { return m_Pending.Count(); }

    DWORD m_dwLastLineTime = 0;
    // How long the box stays after its last line.
    DWORD m_dwStandMs = kMsgBarIdleMs;
    int m_nThreadCount = 0;

private:
    class CBarWnd;
    void ShowLine(const CString& text, COLORREF colour);
    RECT BarRect() const;
    // The box's width that holds the line on one row.
    int WidthFor(const CString& text);

    CMsgBarQueue m_Pending;
    CMsgBarRichEditCtrl m_RichEdit;
    CWnd* m_pOwner = nullptr;
    std::unique_ptr<CBarWnd> m_pBarWnd;
    std::unique_ptr<CBarWnd> m_pRetired;
    int m_nBoxWidth = kBoxWidth;
};
