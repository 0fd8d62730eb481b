/*
 * Joins the program's concrete windows and services to the context, which knows them only through
 * interfaces and creator functions. MakeContextParts collects service creators, the router's
 * callbacks and the peer window creators into one structure; the objects themselves are made
 * later, when those functions are called. Callbacks look up the panel or alarm engine at the
 * moment of the call, so they also work when it appears late or is gone.
 */
#include "shell/AppParts.h"

#include "alarm/centre/AlarmDlg.h"
#include "alarm/centre/FaceShowDlg.h"
#include "alarm/centre/SystemTextInfoDlg.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmOutDlg.h"
#include "alarm/engine/AlarmPlanDlg.h"
#include "alarm/engine/AlarmVideoWndDlg.h"
#include "alarm/engine/ConfigAlarmDlg.h"
#include "alarm/engine/GlobalAlarmDlg.h"
#include "alarm/engine/RelateAlarmDlg.h"
#include "alarm/engine/SearchAlarmDlg.h"
#include "core/context/CommonData.h"
#include "core/events/EventRouting.h"
#include "core/events/VideoRequestQueue.h"
#include "emap/PictureDlg.h"
#include "liveview/ManageDlg.h"
#include "liveview/MsgBar.h"
#include "liveview/VideoDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "playback/VideoImplementation.h"
#include "schemes/RecordPlanService.h"
#include "shell/ConfigDlg.h"
#include "toolkit/SkinTables.h"
#include "tvwall/TNLAlarm.h"
#include "tvwall/TNLVMSOperate.h"

#include <memory>
#include <utility>

// The router receives this function together with GetTunnelCmdType. It gets a new object it owns,
// or null for an unknown type, which it must check before use.
std::unique_ptr<ITunnelMessage> CreateTunnelMessage(int cmdType)
{
    switch (cmdType) {
    case TUNNEL_CMD_ALARM:
        return std::make_unique<CTNLAlarm>();
    case TUNNEL_CMD_ALARM_VERIFY:
        return std::make_unique<CTNLAlarmVerify>();
    case TUNNEL_CMD_VMS_OPERATE:
        return std::make_unique<CTNLVMSOperate>();
    default:
        return nullptr;
    }
}

namespace {

// The linkage rule editor, its output page listing the live view's VMS logins.
PeerWindowCreator RelateAlarmCreator()
{
    return [](CWnd* parent) -> std::unique_ptr<CWnd> {
        auto editor = std::make_unique<CRelateAlarmDlg>();
        // The source is set before Create, so it is already in place for whatever runs during
        // creation. It finds the live view panel anew on each call; without a context or panel the
        // list is empty, not an error.
        editor->SetVmsSessionSource([] {
            CCommonData* context = CCommonData::PeekInstance();
            auto* panel = context ? dynamic_cast<CManageDlg*>(context->GetWindow(SLOT_MANAGE)) : nullptr;
            return panel ? panel->GetVmsLogins().Entries() : std::vector<tagVmsLoginEntry>{};
        });
        // On failure the editor is destroyed on return, so a caller gets either a created window
        // or null.
        if (!editor->Create(CRelateAlarmDlg::IDD, parent))
            return nullptr;
        return editor;
    };
}

} // namespace

// Each key gets a creator, and no window is built here. SLOT_ keys are also the ones the context's
// window table is asked for. The message bar has its own registration because its creator takes no
// parent.
CPeerWindows MakePeerWindows()
{
    CPeerWindows windows;
    windows.Register(SLOT_PLAYBACK, CreatorOf<CVideoImplementation>());
    windows.Register(SLOT_PICTURE, CreatorOf<CPictureDlg>());
    windows.Register(PEER_VIDEO_POPUP, CreatorOf<CVideoDlg>());
    windows.Register(SLOT_ALARM, CreatorOf<CAlarmDlg>());
    windows.Register(PEER_ALARM_OUT, CreatorOf<CAlarmOutDlg>());
    windows.Register(PEER_SEARCH_ALARM, CreatorOf<CSearchAlarmDlg>());
    windows.Register(SLOT_ALARM_VIDEO_WND, CreatorOf<CAlarmVideoWndDlg>());
    windows.RegisterMessageBar([] { return std::make_unique<CMsgBar>(); });
    windows.Register(SLOT_CONFIG_ALARM, CreatorOf<CConfigAlarmDlg>());
    windows.Register(SLOT_GLOBAL_ALARM, CreatorOf<CGlobalAlarmDlg>());
    windows.Register(SLOT_RELATE_ALARM, RelateAlarmCreator());
    windows.Register(SLOT_ALARM_PLAN, CreatorOf<CAlarmPlanDlg>());
    windows.Register(PEER_SETTINGS_PANEL, CreatorOf<CConfigDlg>());
    windows.Register(PEER_FACE_SHOW, CreatorOf<CFaceShowDlg>());
    windows.Register(SLOT_SYSTEM_TEXT_INFO, CreatorOf<CSystemTextInfoDlg>());
    return windows;
}

tagContextParts MakeContextParts(tagAppHooks hooks)
{
    tagContextParts parts;
    parts.createDirectory = &CreateOrganizationDirectory;
    parts.createVideoQueue = &CreateVideoRequestQueue;
    parts.createRecordService = &CreateRecordPlanService;
    parts.createAlarmEngine = [](CCommonData&) -> std::unique_ptr<IAlarmEngineService> {
        return std::make_unique<CAlarmEngine>();
    };
    // The hooks are captured by copy, since this function has returned by the time the router is
    // created. A reference would dangle, and moving them would leave deviceLogLine empty for
    // refusalLog below.
    parts.createRouter = [hooks](CCommonData& context) -> std::unique_ptr<IEventRouter> {
        tagRouterParts router;
        // This and the talk callbacks hold the context by reference, so the context must outlive
        // the router.
        router.startReload = [&context] { return StartDirectoryReload(context); };
        // A voice talk silences the alarm sound while it runs.
        router.beginTalk = [&context] {
            // BeginTalk is called on the concrete engine, hence the cast. Without an engine, the
            // callback does nothing.
            if (auto* engine = dynamic_cast<CAlarmEngine*>(context.GetAlarmEngine()))
                engine->BeginTalk();
        };
        // The counterpart of beginTalk; it looks the engine up again instead of keeping the
        // pointer from the start of the talk.
        router.endTalk = [&context] {
            if (auto* engine = dynamic_cast<CAlarmEngine*>(context.GetAlarmEngine()))
                engine->EndTalk();
        };
        router.onUserDeleted = hooks.onUserDeleted;
        router.loginReady = hooks.loginReady;
        router.logWindow = hooks.logWindow;
        router.layoutSetting = hooks.layoutSetting;
        router.lampSectionSwitches = hooks.lampSectionSwitches;
        router.getTunnelCmdType = &GetTunnelCmdType;
        router.createTunnelMessage = &CreateTunnelMessage;
        return std::make_unique<CEventRouting>(context, std::move(router));
    };
    parts.refusalLog = hooks.deviceLogLine;
    parts.clearSkinImageTable = &ClearSkinImageTable;
    parts.peerWindows = MakePeerWindows();
    return parts;
}
