#pragma once

#include "core/events/EventRouter.h"
#include "core/events/FillRetry.h"
#include "core/events/OrganisationFill.h"
#include "core/roles/RoutedWindows.h"
#include "core/roles/WindowSlots.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"
#include "platform/win/Wnd.h"

#include <functional>
#include <memory>
#include <string>

class CCommonData;

// What the routing needs beyond the context and its window table; the
// application fills it. A part left empty is skipped (a reload left out
// counts as a reload that found nothing).
struct tagRouterParts
{
    // A reload of the organisation directory (`COrganizationFill`), its fill
    // started at once.
    std::function<std::unique_ptr<IOrganisationFill>()> startReload;
    // `CAlarmEngine::BeginTalk` and `CAlarmEngine::EndTalk`.
    std::function<void()> beginTalk;
    std::function<void()> endTalk;
    // `OnUserDeleted` of the application.
    std::function<void()> onUserDeleted;
    // The first organisation load: the application's login is ready.
    std::function<void()> loginReady;
    // The application's log window (`CLogDlg`), null before it exists.
    std::function<CWnd*()> logWindow;
    // The local setting the live view's layout tests: its controls are laid
    // out again at the first organisation load when it reads "0".
    std::function<CString()> layoutSetting;
    std::function<LampSwitchArray()> lampSectionSwitches;
    // `GetTunnelCmdType`: the command type of a Tunnel text, 0 when it does not parse.
    std::function<int(const char* text)> getTunnelCmdType;
    // A new message object for command type 1001, 1002 or 1500.
    std::function<std::unique_ptr<ITunnelMessage>(int cmdType)> createTunnelMessage;
};

// The routing table of the event window: for every event code, the windows
// of the window table it calls, in a fixed order, the requests it sends and
// the blocks it frees. Runs on the interface thread only.
class CEventRouting : public IEventRouter
{
public:
    CEventRouting(CCommonData& context, tagRouterParts parts);

    void Route(tagLogicMsg& record) override;
    // A fill under way, or a failed one's try again that is due.
    bool IsWaiting() const override;
    void EndWait(bool block) override;

private:
    // A window of the table in a role, or null: the slot must be set; with
    // `created` its window must exist as well.
    template <class Role>
    Role* Find(WindowSlot slot, bool created = false) const
    {
        return dynamic_cast<Role*>(SlotWindow(slot, created));
    }
    CWnd* SlotWindow(WindowSlot slot, bool created) const;
    // Sends only to a window that exists.
    void Send(WindowSlot slot, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Send(CWnd* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SendRequest(const tagLogicMsg& request) const;
    // Frees the module block whose handle a record carries; 0 is no block.
    static void FreeBlock(uint32_t handle);
    static void* Block(uint32_t handle);
    // The zero-terminated text of a block, never read past the block's end.
    static std::string BlockText(uint32_t handle);
    // Hides the pop-up pane window of that slot when it shows this pane.
    void HideRoomPane(WindowSlot slot, uint32_t pane) const;
    // An alarm of a source the organisation holds but does not give the
    // user: no window hears of it, the engine neither.
    bool IsAlarmWithheld(const tagLogicMsg& record, int sourceClass) const;

    // By family of codes, in the files named after them.
    void RouteLogin(tagLogicMsg& record);
    void RouteStream(tagLogicMsg& record);
    void RouteRecording(tagLogicMsg& record);
    void RouteOrganisationChanged(tagLogicMsg& record);
    void RouteDeviceState(tagLogicMsg& record);
    void RouteDevice(tagLogicMsg& record);
    void RouteRecordSearch(tagLogicMsg& record);
    void RoutePlaybackResult(tagLogicMsg& record);
    void RoutePtz(tagLogicMsg& record);
    void RouteTalk(tagLogicMsg& record);
    void RouteAlarm(tagLogicMsg& record);
    void RouteIdmsAlarm(tagLogicMsg& record);
    void RouteTvWall(tagLogicMsg& record);
    void RouteTunnel(tagLogicMsg& record);
    void RouteFace(tagLogicMsg& record);
    void RouteEngineReport(tagLogicMsg& record);
    void RouteEngineAlarm(tagLogicMsg& record);

    // The windows that hold an organisation tree refill it; mapRecord, when
    // given, reaches the map window right before the live view reopens.
    void RefreshAfterReload(tagLogicMsg* mapRecord);
    // Starts a reload for the record (a login's 103 or a 402); the records
    // after it wait until the fill is adopted, and the record's routing goes
    // on then, in FinishReload.
    void StartReload(const tagLogicMsg& record);
    void FinishReload(tagLogicMsg& record, int first);
    // A fill failed: the door holds the grants in doubt, the log and the
    // user are told, and the record's reload is tried again in a while.
    void FillFailed(const tagLogicMsg& record);
    // What the login's 103 does with the organisation reloaded.
    void AfterLoginReload(int first);
    // What a 402 does after its reload, or without one.
    void AfterOrganisationChanged(tagLogicMsg& record, bool reloaded);
    // Whether the organisation change being routed came in before the last
    // reload began: the module had made the change by then, so the tree holds it.
    bool ChangeAlreadyLoaded() const;
    void RunFirstLoadSteps();

    // Alarm command to the engine for events 801 and 807.
    void PushAlarmCommand(const tagLogicMsg& record, int second, int last) const;
    // Operation-log requests.
    void SendRecordLog(const tagLogicMsg& event, int code) const;
    void SendTalkLog(const tagLogicMsg& event, int code) const;
    void SendArmLog(const tagLogicMsg& event) const;
    CString ResultWord(const tagLogicMsg& event) const;

    CCommonData& m_context;
    tagRouterParts m_parts;
    // Set while the first-time steps of the first organisation load run, so
    // a load routed from inside one of them does not start them again.
    bool m_firstLoadRunning = false;
    // The event window's mark when the last reload began.
    bool m_reloaded = false;
    uint64_t m_reloadMark = 0;
    // The reload under way, the event window's mark when it began and the
    // record that asked for it.
    uint64_t m_fillMark = 0;
    std::unique_ptr<IOrganisationFill> m_fill;
    tagLogicMsg m_reloadRecord{};
    // Fills that failed are tried again with the record of the last one;
    // set while such a try fills.
    CFillRetry m_retry;
    tagLogicMsg m_retryRecord{};
    bool m_retrying = false;
};
