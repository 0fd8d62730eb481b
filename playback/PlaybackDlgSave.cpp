/*
 * Carries out the Record and Snapshot buttons for the current pane and reports what came of them.
 * Both take the entry under the pane's currentKey, and BuildSaveFile makes the day folder and the
 * file name from it. The work then goes out as a logic command, to the context's m_dorvan or to
 * the local player, and the result reaches the log, the message bar and the status box. A pane's
 * saving flag and its m_strSavingPath slot are set together at the start and cleared together at
 * the stop, so the stop can name the file chosen at the start.
 */
#include "playback/PlaybackDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/win/CodePage.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinCrt.h"
#include "playback/SaveNameParts.h"
#include "playback/SaveNames.h"

#include <cstring>
#include <string>

// Saving a pane's played stream (507, 508 and their log lines 1039, 1040),
// the snapshot of the current pane (1038) and the names of both.

namespace {

// May be null; callers that dereference the result test it first.
CCommonData* Context()
{
    return CCommonData::PeekInstance();
}

// For the long text of log lines; file paths handed to a capture or save call go through Ansi
// instead.
std::string Utf8(const CString& text)
{
    return kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8);
}

std::string Ansi(const CString& text)
{
    return kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()));
}

} // namespace

// To the message bar of the playback window's slot, as the result texts go.
void CPlaybackDlg::ShowSnapshotOutcome(const CString& text)
{
    CCommonData* context = Context();
    // A null window or one without the interface both give a null target, and the text then goes
    // to this page's own ShowMessage.
    auto* target = context ? dynamic_cast<IMessageBarTarget*>(context->GetWindow(SLOT_PLAYBACK)) : nullptr;
    if (target)
        target->ShowMessage(0, text);
    else
        ShowMessage(0, text);
}

// An application set in m_pSaveApp wins over the global one. The cast gives null when the
// application lacks the interface, so callers must test the result.
IPlaybackSaveApp* CPlaybackDlg::SaveApp() const
{
    return m_pSaveApp ? m_pSaveApp : dynamic_cast<IPlaybackSaveApp*>(AfxGetApp());
}

// Returns 1 with *path filled, or -1 with *path untouched. The day folder is created on the way,
// so a returned path has its folder in place even if no file is written later.
int CPlaybackDlg::BuildSaveFile(const CString& root, LPCTSTR extension, const char* deviceId, int channel,
                                CString* path)
{
    IPlaybackSaveApp* app = SaveApp();
    if (!app || !deviceId)
        return -1;
    const CString user = app->GetLoginUser();
    // One clock reading serves both folder and file name. With two readings around midnight, the
    // file could carry the next day's time inside the previous day's folder.
    const CTime now = CTime::GetCurrentTime();
    if (!save_names::EnsureDayFolder(root, user, now))
        return -1;
    save_names::tagSaveNameParts parts;
    if (!SaveNamePartsOf(GetOrgDirectory(Context()), deviceId, channel, &parts))
        return -1;
    *path = save_names::DayFolder(root, user, now) + L"/" + save_names::FileName(parts, now, extension);
    return 1;
}

int CPlaybackDlg::BuildSavePath(const char* deviceId, CString* path, int channel)
{
    IPlaybackSaveApp* app = SaveApp();
    return app ? BuildSaveFile(app->GetRecordPath(), L".dav", deviceId, channel, path) : -1;
}

// A code other than DORVAN_LOG_START_RECORD is worded as a stop, so a further code would need its
// own case here.
void CPlaybackDlg::SendRecordLog(int code, const PlayRecordEntry& entry, const CString& path)
{
    CCommonData* context = Context();
    if (!context)
        return;
    tagLogicMsg line = MakeLogicMsg(code);
    line.SetInt(PlaybackRecordLogField::kFailed, 0);
    line.SetInt(PlaybackRecordLogField::kFlag, 2);
    line.SetInt64(PlaybackRecordLogField::kChannel, entry.channel);
    line.SetInt64(PlaybackRecordLogField::kTime, m_view->GetSelectedTime(1));
    // The length is bounded by the array, so an id that fills it without a terminator is not read
    // past its end.
    line.SetDeviceId(std::string(entry.deviceId, strnlen(entry.deviceId, sizeof(entry.deviceId))));
    const CString op = LangText(code == DORVAN_LOG_START_RECORD ? L"Start Record" : L"Stop Record");
    line.SetLongText(Utf8(op + LangText(L"Success") + L" " + LangText(L"Path") + L":" + path));
    context->SendLogicCommand(&line);
}

// Gives no return value: when the pane is already saving, is not yet playing or has no usable
// entry, nothing changes. Callers learn the outcome from the pane's saving flag, as OnBtnRecord
// does.
void CPlaybackDlg::SaveStreamStart(int pane)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    CPlayRecordList& p = m_panes[pane];
    if (p.saving == 1 || p.state < PANE_PLAYING)
        return;
    PlayRecordEntry entry;
    CString path;
    // The name comes before the command because the request has to carry the full path.
    if (p.GetEntryByKey(p.currentKey, &entry) < 0 || BuildSavePath(entry.deviceId, &path, entry.channel) != 1)
        return;
    tagLogicMsg request = MakeLogicMsg(DORVAN_START_SAVE_STREAM);
    // The stop request carries this window value and no path, so it is what ties the two commands
    // together.
    request.SetInt(SaveStreamField::kPane, static_cast<int32_t>(GetPaneWindow(pane)));
    IPlaybackSaveApp* app = SaveApp();
    // _wtoi yields 0 for text that does not start with a number.
    request.SetInt64(SaveStreamField::kMinutes, app ? _wtoi(app->GetRecordMinutes()) : 0);
    request.SetText(SaveStreamField::kPath, SaveStreamField::kPathWidth, Ansi(path));
    if (CCommonData* context = Context())
        context->SendLogicCommand(&request);
    p.saving = 1;
    // Kept for the stop, because the name depends on the time and cannot be built again later.
    m_strSavingPath[pane] = path;
    SendRecordLog(DORVAN_LOG_START_RECORD, entry, path);
}

// Leaves the saving flag set when it returns early, which lets OnBtnRecord tell a stop that took
// place from one that did not.
void CPlaybackDlg::SaveStreamStop(int pane)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    CPlayRecordList& p = m_panes[pane];
    if (p.saving == 0 || p.state < PANE_PLAYING)
        return;
    PlayRecordEntry entry;
    CString path;
    if (p.GetEntryByKey(p.currentKey, &entry) < 0 || BuildSavePath(entry.deviceId, &path, entry.channel) != 1)
        return;
    tagLogicMsg request = MakeLogicMsg(DORVAN_STOP_SAVE_STREAM);
    request.SetInt(SaveStreamField::kPane, static_cast<int32_t>(GetPaneWindow(pane)));
    if (CCommonData* context = Context())
        context->SendLogicCommand(&request);
    p.saving = 0;
    // The line names the file that was written, not one named at the stop.
    SendRecordLog(DORVAN_LOG_STOP_RECORD, entry, m_strSavingPath[pane].IsEmpty() ? path : m_strSavingPath[pane]);
    // Emptied only after the log line has used it.
    m_strSavingPath[pane].Empty();
}

// Returns 0 when no file can be named or there is no player, otherwise the player's own result,
// where nonzero means a picture was written.
int CPlaybackDlg::CaptureLocalSnapshot(int port, const char* deviceId)
{
    IPlaybackSaveApp* app = SaveApp();
    CKavoMPlayer* player = CKavoMPlayer::Instance(false);
    CString path;
    if (!app || !player || BuildSaveFile(app->GetPicturePath(), L".bmp", deviceId, 0, &path) != 1)
        return 0;
    m_strLastSnapshot = path;
    return player->CapturePicture(port, Ansi(path).c_str(), 1);
}

// A centre pane is captured by the local player and gets no log line; other panes are captured
// through m_dorvan and are logged, success or failure. Panes that are neither playing nor paused
// are ignored.
void CPlaybackDlg::OnBtnCapturePic()
{
    const int pane = m_nCurPane;
    if (pane < 0 || pane >= kPaneCount)
        return;
    CPlayRecordList& p = m_panes[pane];
    if (p.state != PANE_PLAYING && p.state != PANE_PAUSED)
        return;
    PlayRecordEntry entry;
    if (IsCentrePane(p)) {
        if (p.GetEntryByKey(p.currentKey, &entry) >= 0) {
            // The player may write nothing (no folder, no picture shown yet):
            // that is told, not reported as a success.
            const bool written = CaptureLocalSnapshot(p.playerPort, entry.deviceId) != 0;
            const CString outcome = LangText(written ? L"Success to Snap shot!" : L"Fail to Snap shot!");
            ShowSnapshotOutcome(outcome);
            ShowPaneOutcome(pane, outcome);
        }
        return;
    }
    IPlaybackSaveApp* app = SaveApp();
    // BuildSaveFile would make the same folder, but its -1 does not tell a bad path from a missing
    // entry. Trying the folder first lets the user hear about the path.
    if (!app || !save_names::EnsureDayFolder(app->GetPicturePath(), app->GetLoginUser(), CTime::GetCurrentTime())) {
        ::MessageBox(GetSafeHwnd(), LangText(L"The path is wrong!"), LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
        return;
    }
    CString path;
    if (p.GetEntryByKey(p.currentKey, &entry) < 0 ||
        BuildSaveFile(app->GetPicturePath(), L".bmp", entry.deviceId, entry.channel, &path) != 1)
        return;
    CCommonData* context = Context();
    // Here 0 means success, the reverse of CaptureLocalSnapshot. A missing context or m_dorvan
    // counts as a failure.
    const bool written = context && context->m_dorvan &&
                         context->m_dorvan->CapturePicture(static_cast<int>(GetPaneWindow(pane)), Ansi(path).c_str()) == 0;
    m_strLastSnapshot = path;
    const CString outcome = LangText(written ? L"Success to Snap shot!" : L"Fail to Snap shot!") + path;
    const CString result = LangText(written ? L"Success" : L"Fail");
    tagLogicMsg line = MakeLogicMsg(DORVAN_LOG_CATCH_PICTURE);
    line.SetInt(PlaybackRecordLogField::kFailed, written ? 0 : 1);
    line.SetInt(PlaybackRecordLogField::kFlag, 2);
    line.SetInt(PlaybackRecordLogField::kChannel, entry.channel);
    line.SetInt64(PlaybackRecordLogField::kTime, m_view->GetSelectedTime(1));
    line.SetDeviceId(std::string(entry.deviceId, strnlen(entry.deviceId, sizeof(entry.deviceId))));
    line.SetLongText(Utf8(LangText(L"CatchPIC") + result + L" " + LangText(L"Path") + L":" + path));
    if (context)
        context->SendLogicCommand(&line);
    ShowSnapshotOutcome(outcome);
    // The bar's line is long (the path): the status box tells the outcome in short.
    ShowPaneOutcome(pane, LangText(written ? L"Success to Snap shot!" : L"Fail to Snap shot!"));
}

// Works as a toggle on the saving flag. saveRequested records what the user asked for, so it
// becomes 1 even when SaveStreamStart declined; the button follows saveRequested, while the status
// text waits for saving.
void CPlaybackDlg::OnBtnRecord()
{
    const int pane = m_nCurPane;
    if (pane < 0 || pane >= kPaneCount)
        return;
    CPlayRecordList& p = m_panes[pane];
    // Saving is otherwise silent: the status box and the bar tell that a
    // file is being written and, at the stop, which file was written.
    if (p.saving) {
        // Copied first, because SaveStreamStop empties the slot.
        const CString written = m_strSavingPath[pane];
        SaveStreamStop(pane);
        p.saveRequested = 0;
        if (!p.saving && !written.IsEmpty()) {
            ShowPaneOutcome(pane, LangText(L"Stop playback record"));
            ShowSnapshotOutcome(LangText(L"Stop playback record") + L" " + written);
        }
    } else {
        SaveStreamStart(pane);
        p.saveRequested = 1;
        if (p.saving)
            ShowPaneOutcome(pane, LangText(L"Start playback record"));
    }
    ShowRecordPressed(p.saveRequested == 1);
    // The full-screen bar's Record is drawn pressed while the pane saves, too.
    if (m_PbTool.GetSafeHwnd())
        m_PbTool.EnableButtons(m_nControlRow);
}
