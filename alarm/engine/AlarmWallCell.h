#pragma once

// CAlarmWallCell: what the two TV-wall cells of the alarm side share (the
// global alarm settings' TV-wall page and the alarm output page): the wall
// map with a screen button per wall screen, the picture fetched with request
// 904 into the folder "vms" and kept there, scaled to fit and centred with
// the buttons laid over it by the same scale. The parent holds the VMS combo
// and is told, through IAlarmWallCellOwner, whether the wall it chose could
// be shown. Interface thread only.

#include "core/roles/RoutedWindows.h"
#include "core/roles/WindowSlots.h"
#include "platform/win/Wnd.h"
#include "tvwall/TvWallRecord.h"

#include <memory>
#include <string>
#include <vector>

class CVmsChannelButton;

// The parent of a cell, found by a cast of the parent window.
class IAlarmWallCellOwner
{
public:
    virtual ~IAlarmWallCellOwner() = default;
    // A picture failed: the VMS combo returns to the last wall shown.
    virtual void RestoreConfirmedWall() = 0;
    // The requested wall is shown (or gone): it becomes the confirmed one.
    virtual void ConfirmRequestedWall() = 0;
};

// The text under which a screen's split or selection is kept: "%d|%d" of
// the server id (its id text read as a decimal number) and the screen index.
std::string MakeScreenKey(int serverId, int screenIndex);
std::string MakeScreenKey(const TvWallScreen& screen);

class CAlarmWallCell : public CWnd, public ITvWallPictureRouting
{
public:
    ~CAlarmWallCell() override;

    // A visible child with the id and an empty rectangle; the parent lays it out.
    BOOL CreateChild(CWnd* parent, UINT id);

    // A copy of the live view's walls; the cell makes its own screen buttons.
    void SetScreenMap(const TvWallMap& walls, const CStringA& serverUrl, const CStringA& serverUrl2);
    const TvWallMap& GetScreenMap() const { return m_walls; }
    bool HasWall(int wallKey) const { return m_walls.count(wallKey) != 0; }
    // The cached picture, or request 904 for it.
    void ShowTvWall(int wallKey);
    int GetShownWall() const { return m_nShownWall; }
    int GetRequestedWall() const { return m_nRequestedWall; }
    bool HasPicture() const;
    const CString& GetPictureFolder() const { return m_strPictureFolder; }
    // Places the buttons of the shown wall over the picture; each starts
    // unmarked and disabled, then the cell marks and enables the screens the
    // user may use (`MarkScreen`).
    void LayoutScreens();

    void ResetSelectedWall() override { m_nShownWall = -1; }
    // Event 904 of this cell's requester kind.
    void OnPictureDownloaded(int wallKey, int result) override;

protected:
    CAlarmWallCell(WindowSlot slot, int requesterKind);

    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);

    // A screen's button after it was cleared: a usable screen is enabled and
    // marked as the cell keeps it.
    virtual void MarkScreen(const TvWallScreen& screen, CVmsChannelButton& button) = 0;
    // A cleared button also loses its link index in the global page's cell.
    virtual void ClearScreen(CVmsChannelButton& button) = 0;
    // The server exists, the user may use it and holds the screen's right.
    static bool IsScreenUsable(const TvWallScreen& screen);
    TvWallScreen* FindScreen(int wallKey, int screenKey);
    IAlarmWallCellOwner* Owner() const;

    TvWallMap m_walls;

private:
    void PreparePictureFolder();
    void DeletePicture();
    void RequestPicture(const char* pictureName);

    WindowSlot m_slot;
    int m_nRequesterKind;
    int m_nRequestedWall = -1;
    int m_nShownWall = -1;
    CString m_strPictureFolder;
    HBITMAP m_hPicture;
    CStringA m_strServerUrl;
    CStringA m_strServerUrl2;
    std::vector<std::unique_ptr<CVmsChannelButton>> m_buttons;
};
