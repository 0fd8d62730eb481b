#pragma once

// CVideoImplementation: the playback window, owned by the bottom bar; its
// pages (record search and playback, download, local recordings, slice
// analysis) fill it. Closing only hides it.

#include "core/roles/BottomToolTargets.h"
#include "platform/win/Dialog.h"

class CVideoImplementation : public CDialog, public IPlaybackWindowRole
{
public:
    enum { IDD = 110 };

    CVideoImplementation();
    ~CVideoImplementation() override;

    void ShowDefaultPage() override;
    void EnablePageButtons() override;

    // The page shown, 0 the first.
    int m_nPage = 0;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    DECLARE_MESSAGE_MAP()
};
