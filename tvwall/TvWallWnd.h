#pragma once

// CTvWallWnd: the wall picture of the send dialog, scaled to fit and centred,
// with a button per wall screen laid over it by the same scale. Pictures come
// from the TV-wall server through request 904 into the folder "vms" of the
// program folder and are kept there. Registered in slot 29. Interface thread.

#include "core/roles/RoutedWindows.h"
#include "tvwall/TvWallRecord.h"

#include "platform/win/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class CSchemeSend;
class CVmsChannelButton;

// What the wall window asks of the dialog that holds it.
class ITvWallWndOwner
{
public:
    virtual ~ITvWallWndOwner() = default;
    virtual void GetSendSettings(int* wndKind, int* method, int* interval) = 0;
    virtual void OnModelSaved(int result) = 0;
    // A picture failed: the wall combo returns to the last shown wall.
    virtual void RestoreConfirmedWall() = 0;
    // The requested wall is shown (or gone): it becomes the confirmed one.
    virtual void ConfirmRequestedWall() = 0;
};

class CTvWallWnd : public CWnd, public ITvWallPictureRouting
{
public:
    CTvWallWnd();
    ~CTvWallWnd() override;

    BOOL CreateChild(CWnd* parent, UINT id, ITvWallWndOwner* owner);

    // A copy of the live view's walls; the window makes its own screen buttons.
    void SetTvWalls(const TvWallMap& walls, const CStringA& serverUrl, const CStringA& serverUrl2);
    const TvWallMap& GetTvWalls() const { return m_TvWalls; }
    void ShowTvWall(int wallKey, CSchemeSend* model);
    void LayoutScreens();
    std::vector<TvWallScreen> GetSelectedScreens() const;
    void UpdateOnlineStates();
    void SaveAsModel(const std::string& ansiName);
    int GetCurrentWall() const { return m_nCurrentWall; }
    void SetCurrentWall(int key) { m_nCurrentWall = key; }
    void HideToolTips();
    bool HasPicture() const { return m_hPicture != HBITMAP(); }
    const CString& GetPictureFolder() const { return m_strPictureFolder; }

    // Event 904 with requester kind 1.
    void ResetSelectedWall() override { m_nCurrentWall = -1; }
    void OnPictureDownloaded(int wallKey, int result) override;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);

private:
    void PreparePictureFolder();
    void DeletePicture();
    void DownloadPicture(const char* pictureName);
    bool IsScreenUsable(const TvWallScreen& screen) const;

    TvWallMap m_TvWalls;
    int m_nCurrentWall = -1;
    int m_nPendingWall = -1;
    CSchemeSend* m_pModel = nullptr;
    CString m_strPictureFolder;
    HBITMAP m_hPicture;
    CStringA m_strServerUrl;
    CStringA m_strServerUrl2;
    ITvWallWndOwner* m_pOwner = nullptr;
    std::vector<std::unique_ptr<CVmsChannelButton>> m_Buttons;
};
