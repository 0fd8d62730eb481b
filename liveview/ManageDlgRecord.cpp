/*
 * Starts and stops local recordings and keeps two records of them. m_recordList holds device and
 * channel and decides whether OnRecord starts or stops; m_recorders owns the recorder objects.
 * Starting adds to both and stopping removes from both, so a change to one needs the matching
 * change to the other. The requests themselves go to the device service, and a recorder reaches
 * back to the panel through the callbacks set before it starts.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/WndRecordTargets.h"
#include "liveview/CaptureNames.h"
#include "liveview/WndRecorder.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WinApp.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>

// Recording the selected window's live stream to the local disk: one
// recorder per recording, keyed by window, device and channel, each following
// its recording across midnight until the recording stops.

namespace {

// The folder is tested again after a failed creation, because something else may have made it in
// between. CreateDirectory makes one level only, so parents have to be ensured first.
bool EnsureFolder(const CString& folder)
{
    return PathIsDirectory(folder) || CreateDirectory(folder, nullptr) || PathIsDirectory(folder);
}

bool SameRecord(const tagRecordInfo& entry, const std::string& deviceId, int channel)
{
    return entry.channel == channel && std::strncmp(entry.deviceId, deviceId.c_str(), sizeof entry.deviceId) == 0;
}

} // namespace

// Toggles recording for the selected window: the first playing stream is looked up in
// m_recordList, and a match stops that recording while no match starts a new one.
void CManageDlg::OnRecord()
{
    const PaneHandle pane = m_nSelectedWnd >= 0 ? m_VideoCtrl.GetWndHandle(m_nSelectedWnd) : PaneHandle();
    if (!pane)
        return;
    const CTime now = CTime::GetCurrentTime();
    CString user;
    CString records;
    int minutes = 0;
    if (auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp()))
        user = app->GetLoginUser();
    if (auto* app = dynamic_cast<IWndRecordApp*>(AfxGetApp())) {
        records = app->GetRecordPath();
        // The setting is text; atoi gives 0 when it does not begin with a number.
        minutes = std::atoi(kavo::ToNarrow(app->GetRecordMinutes().GetString()).c_str());
    }
    const CString userFolder = records + L"/" + SafeCaptureUser(user);
    const CString dayFolder = BuildCaptureFolder(records, user, now.Format(L"%Y%m%d"));
    // The folders are made from the outside in, as each needs its parent. An empty record path is
    // caught first, before any folder is created.
    if (records.IsEmpty() || !EnsureFolder(records) || !EnsureFolder(userFolder) || !EnsureFolder(dayFolder)) {
        MessageBox(LangText(L"The path is wrong!"), LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
        return;
    }

    COrganizationDirectory* directory = Directory();
    CCommonData* context = CCommonData::PeekInstance();
    if (!directory || !context)
        return;
    std::vector<tagPlayInfo> entries;
    directory->GetWndPlayInfo(static_cast<int>(pane), entries);
    // Points into entries, so that vector must not change while live is in use.
    const tagPlayInfo* live = nullptr;
    for (const tagPlayInfo& entry : entries)
        if (entry.state == 1 && !live)
            live = &entry;
    if (!live)
        return;
    const std::string deviceId(live->deviceId, strnlen(live->deviceId, sizeof live->deviceId));
    tagCaptureNames names;
    if (!GetCaptureNames(*directory, deviceId.c_str(), live->channel, &names))
        return;
    // An IPC is recorded under channel 0 whatever its live entry says: a stream on channel 3 gets
    // the key (pane, id, 0). The same number goes into the list, the request and the recorder.
    const int channel = names.ipc ? 0 : live->channel;
    const CString path = dayFolder + L"/" + BuildCaptureFileName(names, now.Format(L"%H%M%S"), L".dav");
    const auto key = std::make_tuple(static_cast<int>(pane), deviceId, channel);

    // The window takes no part in this search. If the channel is already being recorded from
    // another window, pressing the button here stops it.
    const auto found = std::find_if(m_recordList.begin(), m_recordList.end(),
                                    [&](const tagRecordInfo& entry) { return SameRecord(entry, deviceId, channel); });
    if (found != m_recordList.end()) {
        m_recordList.erase(found);
        const tagLogicMsg request = BuildWndRecordRequest(DORVAN_STOP_RECORDING, channel, minutes, deviceId, path);
        context->SendLogicCommand(&request);
        // Every recorder of this recording ends with it.
        for (auto at = m_recorders.begin(); at != m_recorders.end();)
            at = std::get<1>(at->first) == deviceId && std::get<2>(at->first) == channel ? m_recorders.erase(at)
                                                                                          : std::next(at);
        return;
    }
    tagRecordInfo entry{};
    // One byte less than the field is copied, and the entry was zeroed above, so the id keeps its
    // closing zero.
    std::strncpy(entry.deviceId, deviceId.c_str(), sizeof entry.deviceId - 1);
    entry.channel = channel;
    m_recordList.push_back(entry);
    const tagLogicMsg request = BuildWndRecordRequest(DORVAN_START_RECORDING, channel, minutes, deviceId, path);
    context->SendLogicCommand(&request);

    auto recorder = std::make_unique<CWndRecorder>(now, channel, minutes, deviceId, static_cast<int>(pane));
    recorder->SetUserFolder(userFolder);
    IDorvan* module = Module();
    const HWND panel = GetSafeHwnd();
    // The callbacks hold plain pointers to the module and the directory, so both must outlive the
    // recorder. The second one reads the window's streams at the time of the call, not those of
    // the start: nullopt means that a name could not be found, an empty list that nothing plays.
    // The third posts its message, so the recorder does not wait for the user to close a box.
    recorder->SetCallbacks(
        [module](const tagLogicMsg& record) {
            if (module)
                module->PostRequest(&record);
        },
        [directory, window = static_cast<int>(pane)](const CTime& at) -> std::optional<std::vector<CString>> {
            std::vector<tagPlayInfo> streams;
            directory->GetWndPlayInfo(window, streams);
            std::vector<CString> files;
            for (const tagPlayInfo& stream : streams) {
                if (stream.state != 1)
                    continue;
                const std::string id(stream.deviceId, strnlen(stream.deviceId, sizeof stream.deviceId));
                tagCaptureNames streamNames;
                if (!GetCaptureNames(*directory, id.c_str(), stream.channel, &streamNames))
                    return std::nullopt;
                files.push_back(BuildCaptureFileName(streamNames, at.Format(L"%H%M%S"), L".dav"));
            }
            return files;
        },
        [panel] { ::PostMessage(panel, WM_KAVO_RECORD_PATH_WRONG, 0, 0); });
    recorder->Start();
    // The map takes ownership; a recorder still held under the same key is destroyed by the
    // assignment.
    m_recorders[key] = std::move(recorder);
}

LRESULT CManageDlg::OnRecordPathWrong(WPARAM, LPARAM)
{
    MessageBox(LangText(L"The path is wrong!"), LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
    return 0;
}

// Ends a recording when its stream closes. The stop request goes out only if the device service
// reports the channel as recording, but the list entry and the recorders are removed in either
// case.
void CManageDlg::StopRecordOnClose(const char* deviceId, int channel)
{
    IDorvan* module = Module();
    if (!deviceId || !module)
        return;
    // The id may fill its 32 bytes without a closing zero, so it is copied with a bound before it
    // is used as a string.
    const std::string id(deviceId, strnlen(deviceId, 32));
    if (module->GetRecordState(id.c_str(), channel, 1) >= 1) {
        const tagLogicMsg request = BuildWndRecordRequest(DORVAN_STOP_RECORDING, channel, 0, id, CString());
        module->PostRequest(&request);
    }
    std::erase_if(m_recordList, [&](const tagRecordInfo& entry) { return SameRecord(entry, id, channel); });
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns. The window
    // in the key is ignored, and recorders of this channel under other windows end too.
    for (auto at = m_recorders.begin(); at != m_recorders.end();)
        at = std::get<1>(at->first) == id && std::get<2>(at->first) == channel ? m_recorders.erase(at) : std::next(at);
}

void CManageDlg::StopAllRecorders()
{
    // The map is the sole owner, so clearing it destroys each recorder.
    m_recorders.clear();
}

bool CManageDlg::IsWndRecording(int window, const char* deviceId, int channel) const
{
    // All three parts must match the key built in OnRecord, where the channel of an IPC is 0. The
    // id must not be null, since a string is built from it.
    return m_recorders.count(std::make_tuple(window, std::string(deviceId), channel)) != 0;
}
