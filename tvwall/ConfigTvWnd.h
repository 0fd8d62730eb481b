#pragma once

// CConfigTvWnd: the wall picture of the tour configuration (slot 33). It
// shows one TV wall like the send dialog's picture window, but its screens
// are picked one at a time: the picked screen is the one whose content the
// tour configuration shows and edits, and picking it asks the screen's
// server for that content (request 901, SendType 3). Its walls are a copy of
// the live view's TV-wall map; pictures come through request 904 with
// requester kind 4. Interface thread only.

#include "core/roles/RoutedWindows.h"
#include "tvwall/TvWallRecord.h"

#include "platform/win/Wnd.h"

#include <memory>
#include <vector>

class CVmsChannelButton;

// What the cell asks of the tour configuration window.
class IConfigTvWndOwner
{
public:
    virtual ~IConfigTvWndOwner() = default;
    // A picture failed: the VMS combo returns to the last confirmed VMS.
    virtual void RestoreConfirmedVms() = 0;
    // The requested VMS's wall is shown (or has none): it becomes the confirmed one.
    virtual void ConfirmRequestedVms() = 0;
    // Called while the old screen is still the selected one, before the
    // selection moves or is dropped, so unsent changes go to that screen.
    virtual void CheckScreenChanged() = 0;
    // The picked screen was released again: the screen view is emptied.
    virtual void DropScreen() = 0;
    virtual void ClearPendingDrops() = 0;
    // A screen became the selected one (its server id and index).
    virtual void SelectScreen(int screenId, int screenIndex) = 0;
};

// What the drop test found.
enum ScreenDropResult : int
{
    SCREEN_DROP_NONE = 0,       // no usable screen there
    SCREEN_DROP_SELECTED = 1,   // the screen already picked
    SCREEN_DROP_PICKED = 2,     // another screen, now picked and asked
};

class CConfigTvWnd : public CWnd, public ITvWallPictureRouting
{
public:
    CConfigTvWnd();
    ~CConfigTvWnd() override;

    BOOL CreateChild(CWnd* parent, UINT id, IConfigTvWndOwner* owner);

    // A copy of the live view's walls; the window makes its own screen buttons.
    void SetTvWalls(const TvWallMap& walls, const CStringA& serverUrl, const CStringA& serverUrl2);
    const TvWallMap& GetTvWalls() const { return m_TvWalls; }
    // The first wall (in key order) with a screen on the VMS at that address
    // and port; -1 when none.
    int FindWallOfVms(const char* ip, int port) const;
    // Shows the wall, from the picture folder or after fetching its picture;
    // -1 shows nothing. The owner is told when the wall is confirmed.
    void ShowTvWall(int wallKey);
    void LayoutScreens();
    void UpdateOnlineStates();
    int GetCurrentWall() const { return m_nCurrentWall; }
    void SetCurrentWall(int key) { m_nCurrentWall = key; }
    bool HasPicture() const { return m_hPicture != HBITMAP(); }

    // The drop test at a point in screen coordinates.
    ScreenDropResult SelectScreenAt(int wallKey, CPoint screenPoint);
    // Marks the selected pair's button when it is that server's screen and
    // gives its caption; every other selected button is unmarked.
    bool SelectScreenByServer(int serverId, int screenIndex, CString* caption);
    bool GetSelectedScreen(int wallKey, int* serverId, int* screenIndex, CString* caption) const;
    // WM_USER+542 of a screen button.
    void OnScreenButtonUp(int wallKey, int screenKey);

    // Event 904 with requester kind 4.
    void ResetSelectedWall() override { m_nCurrentWall = -1; }
    void OnPictureDownloaded(int wallKey, int result) override;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnScreenUp(WPARAM wParam, LPARAM lParam);

private:
    const TvWallScreen* FindScreen(int wallKey, int screenKey) const;
    void Pick(int wallKey, int screenKey, const TvWallScreen& screen);
    void QueryScreen(const TvWallScreen& screen);
    void DownloadPicture(const char* pictureName);

    TvWallMap m_TvWalls;
    int m_nPendingWall = -1;
    int m_nCurrentWall = -1;
    CString m_strPictureFolder;
    HBITMAP m_hPicture;
    int m_nSelectedWall = -1;
    int m_nSelectedScreen = -1;
    CStringA m_strServerUrl;
    CStringA m_strServerUrl2;
    IConfigTvWndOwner* m_pOwner = nullptr;
    std::vector<std::unique_ptr<CVmsChannelButton>> m_Buttons;
};

// The state query of a picked screen: SendType 3 with the screen's flag and
// no windows, posted as request 901 to the screen's server (its sid as a
// decimal number). False when no request went out.
bool SendScreenQuery(const TvWallScreen& screen);
