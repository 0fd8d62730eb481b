#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/PeerWindows.h"
#include "liveview/BottomToolDlg.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/SysMetrics.h"

// The face strip and the system message window belong to a peer folder:
// the application hands their creators over, and the panel keeps them hidden
// until face detection or a message shows them.

void CManageDlg::CreateFaceAndMessageWindows()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (context == nullptr)
        return;
    m_pFaceShow = context->GetPeerWindows().Create(PEER_FACE_SHOW, this);
    m_pSystemText = context->GetPeerWindows().Create(SLOT_SYSTEM_TEXT_INFO, this);
    for (CWnd* window : {m_pFaceShow.get(), m_pSystemText.get()})
        if (window && window->GetSafeHwnd())
            window->ShowWindow(SW_HIDE);
}

IFaceShowDlgRouting* CManageDlg::GetFaceShow()
{
    return dynamic_cast<IFaceShowDlgRouting*>(m_pFaceShow.get());
}

void CManageDlg::OnFaceDetectShow(tagLogicMsg& record)
{
    auto* faces = dynamic_cast<IFaceShowLiveTarget*>(m_pFaceShow.get());
    if (faces == nullptr || !m_pFaceShow->GetSafeHwnd())
        return;
    if (record.code != DORVAN_FACE_DETECT_ON) {
        faces->HideFaces();
        return;
    }
    CRect around;
    if ((m_pBottomBar && m_pBottomBar->IsFullScreen()) || IsMaximised())
        around.SetRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    else
        GetWindowRect(&around);
    constexpr int kStripWidth = 1000;
    constexpr int kStripHeight = 200;
    // Shown before it is placed: the window layer counts a pop-up's frame in its
    // size only once the frame exists, and the strip's outer size is what is centred.
    m_pFaceShow->ShowWindow(SW_SHOW);
    m_pFaceShow->SetWindowPos(nullptr, around.left + (around.Width() - kStripWidth) / 2,
                              around.top + (around.Height() - kStripHeight) / 2, kStripWidth, kStripHeight,
                              SWP_NOZORDER);
    faces->BindChannel(record);
}
