#pragma once

// CVideoImplementation: the playback container, owned by the bottom bar.
// It holds the remote playback page, the download, local recordings and
// slice analysis pages and the alarm search page (made by its own folder
// through the peer registry), shows one at a time below four page tabs
// chosen by the user's rights, asks the pages before it closes, and covers
// a whole monitor in full-screen mode. Closing or hiding keeps it alive.

#include "core/roles/BottomToolTargets.h"
#include "core/roles/PlaybackPageRoles.h"
#include "playback/LocalFileSearchDlg.h"
#include "playback/PlaybackDlg.h"
#include "playback/RecordPages.h"
#include "playback/SliceAnalyseDlg.h"
#include "playback/VideoDownloadDlg.h"
#include "platform/win/Dialog.h"
#include "toolkit/xSkinButton.h"

#include <memory>

class CVideoImplementation : public CDialog, public IPlaybackWindowRole
{
public:
    enum { IDD = 110 };
    enum : int
    {
        IDC_TAB_PLAYBACK = 1119,
        IDC_TAB_DOWNLOAD = 1120,
        IDC_TAB_LOCAL = 1121,
        IDC_TAB_ALARM_SEARCH = 1122,
        IDC_CLOSE = 1019,
        IDC_HIDE = 1051,
    };

    CVideoImplementation();
    ~CVideoImplementation() override;

    // With the logged-in user's rights from the application.
    void ShowDefaultPage() override;
    void EnablePageButtons() override;
    // With the rights given (the all-rights flag and the 28-byte record).
    void ShowDefaultPage(bool allRights, const BYTE* rights);
    void EnablePageButtons(bool allRights, const BYTE* rights);
    void ToggleFullScreen();
    // Shows one page (videoimp::Page) and presses its tab; PAGE_NONE shows none.
    void ShowPage(int page);
    // The close command: asks the pages, then hides and resets.
    void ClosePages();

    CPlaybackDlg m_PlaybackDlg;
    CVideoDownloadDlg m_DownloadDlg;
    CLocalFileSearchDlg m_LocalFileDlg;
    CSliceAnalyseDlg m_SliceDlg;
    std::unique_ptr<CWnd> m_pSearchAlarmDlg;
    CxSkinButton m_Tabs[4];
    CxSkinButton m_CloseButton;
    CxSkinButton m_HideButton;
    int m_nPage = -1;
    int m_nHiddenByButton = 0;
    BYTE m_bFullScreen = 0;
    CRect m_rcSaved;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnMove(int x, int y);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnNcHitTest(CPoint point);
    void OnClose();
    void OnTab(UINT id);
    void OnHide();
    void OnOK() override {}
    void OnCancel() override { ClosePages(); }

    DECLARE_MESSAGE_MAP()

private:
    void HideOwnedPopups();
    void Relayout();
    CWnd* PageWindow(int page);
    bool AllRights() const;
    const BYTE* Rights() const;
    CBitmap m_Background;
};
