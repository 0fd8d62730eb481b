/*
 * Saves a picture of the selected window and opens the dialog that saves to a task. OnCatchPicture
 * prepares the folders first, then finds the window's channel and names, and only then captures.
 * Once a capture has been tried its outcome is logged, good or bad, while the message bar hears
 * only of a picture that is really on disk.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/LiveStripTargets.h"
#include "liveview/CaptureNames.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"
#include "schemes/SaveToTaskDlg.h"

#include <string>

// Snapshot of the selected window and saving the shown windows as a task.

namespace {

// The snapshot's line on the message bar.
constexpr COLORREF kSnapshotLineColour = RGB(255, 255, 255);

// CreateDirectory makes one level only, so callers must ensure the parent first. The second check
// accepts a folder that something else created after the first one.
bool EnsureFolder(const CString& folder)
{
    return PathIsDirectory(folder) || CreateDirectory(folder, nullptr) || PathIsDirectory(folder);
}

} // namespace

void CManageDlg::OnCatchPicture()
{
    CString user;
    CString pictures;
    if (auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp()))
        user = app->GetLoginUser();
    if (auto* app = dynamic_cast<ILiveStripApp*>(AfxGetApp()))
        pictures = app->GetPicturePath();
    // One reading of the clock serves both folder and file name, so a picture taken at 23:59:59
    // cannot get the next day's folder.
    const CTime now = CTime::GetCurrentTime();
    const CString userFolder = pictures + L"/" + SafeCaptureUser(user);
    const CString dayFolder = BuildCaptureFolder(pictures, user, now.Format(L"%Y%m%d"));
    // The order runs from parent to child and stops at the first failure; an empty picture path
    // creates nothing. This comes before the window check, so a bad path is reported even with no
    // window selected.
    if (pictures.IsEmpty() || !EnsureFolder(pictures) || !EnsureFolder(userFolder) || !EnsureFolder(dayFolder)) {
        MessageBox(LangText(L"The path is wrong!"), LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
        return;
    }

    if (m_nSelectedWnd < 0)
        return;
    char deviceId[33] = {};
    int channel = 0;
    GetWndChannel(m_nSelectedWnd, deviceId, &channel);
    COrganizationDirectory* directory = Directory();
    IDorvan* module = Module();
    if (!directory || !module || !deviceId[0])
        return;
    tagCaptureNames names;
    if (!GetCaptureNames(*directory, deviceId, channel, &names))
        return;
    const CString path = dayFolder + L"/" + BuildCaptureFileName(names, now.Format(L"%H%M%S"), L".bmp");
    const std::string file = kavo::NativePath(path).string();
    // A path of 1024 bytes or more skips the capture and counts as not saved, which is still
    // logged below. The module reports success as 0.
    const bool saved = file.size() < 1024 &&
                       module->CapturePicture(static_cast<int>(m_VideoCtrl.GetWndHandle(m_nSelectedWnd)),
                                              file.c_str()) == 0;
    const CString text = BuildCatchPictureLogText(saved, path);
    const tagLogicMsg log = BuildCatchPictureLog(saved, channel, deviceId, text);
    module->PostRequest(&log);
    // The picture is offered on the message bar, whose click opens its folder.
    if (saved && PathFileExistsW(path)) {
        m_MsgBar.Start(this);
        m_MsgBar.Reposition();
        m_MsgBar.AddMessage(kSnapshotLineColour, text);
    }
}

void CManageDlg::OnSaveToTask()
{
    // The dialog is made on first use and kept for later calls.
    if (!m_pSaveToTaskDlg)
        m_pSaveToTaskDlg = std::make_unique<CSaveToTaskDlg>();
    OpenSaveToTaskDlg(*m_pSaveToTaskDlg, this);
}
