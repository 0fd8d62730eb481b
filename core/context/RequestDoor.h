#pragma once

#include "core/context/DoorLedger.h"
#include "core/context/HeldLinkages.h"
#include "core/context/SourceUse.h"
#include "core/context/TourFileWriter.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanLogOps.h"
#include "platform/tolbex/Tolbex.h"
#include "platform/win/CString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class IOrgDirectoryService;
class IVmsLoginTable;
struct tagRequestRule;

// The one way to the device-service module. The context hands every part of
// the client this object as its module; it passes each call on, but a
// request or an operation that names a source the logged-in user's grants
// do not cover (RequestRules.h says which fields name it and the use it is
// put to) is refused here: nothing reaches the module, one line goes to the
// device-service log as the module's own refusals do, and the window that
// asked gets the answer it already handles for "no right". A request code
// the table does not know is refused the same way. Safe from any thread.
class CRequestDoor : public IDorvan
{
public:
    using DirectorySource = std::function<IOrgDirectoryService*()>;
    // Takes one line in the module's log-line form.
    using LogSink = std::function<void(const std::string& line)>;

    // Tells the user a text (its English form; the language file has it).
    using NoticeSink = std::function<void(const wchar_t* text)>;

    CRequestDoor(DirectorySource directory, LogSink log);
    // How the door's notices are shown (what its work could not carry out):
    // on the interface thread, after that work, once while the same waits
    // (DoWork). The door's own m_notice, which its work calls on any thread,
    // writes the text to the program's log at once and leaves it for this.
    void SetNotice(NoticeSink notice);
    // A line of the program's log (the device-service log the log window
    // drains) under an operation of the log's table: a text as shown to the
    // user, telling a failure or not. Any thread.
    void LogNotice(DorvanLogOp operation, bool failure, const CString& text) const;
    // The window posted WM_KAVO_DOOR_WORK when work waits for DoWork: a
    // notice to show, a tour file written.
    void SetWorkWindow(HWND window);
    // Interface thread: the tours whose files are written are handed over,
    // the notices waiting shown.
    void DoWork();
    // The live view's VMS logins while its panel is up (null after); the
    // interface thread sets and uses them.
    void SetVmsLogins(IVmsLoginTable* logins);

    // The module behind the door; null leaves every call answered as a
    // missing module would (nothing done).
    void SetModule(IDorvan* module);
    IDorvan* Module() const { return m_module.load(); }

    // After the user's grants changed (the organisation was loaded again):
    // what runs for him and they no longer cover stops now. What runs is
    // what the modules say runs where they can be asked (the play table, a
    // channel's record state, a device's talk, what a wall screen shows),
    // else what they took (a playback, a download, a VMS's tour and plays):
    // live streams close, station recordings stop, playbacks end as
    // refused, downloads and talks stop, wall screens are sent what they
    // show without it, his VMS plays and tours on a wall output are stopped
    // or handed over again without it. Each stop is logged as a refusal is. A start
    // the module takes later, for what the grants no longer cover, is stopped
    // as its answer comes.
    void WithdrawUngranted();

    // At each tick of the live view's VMS relogin (interface thread): the
    // withdrawals of his VMS plays and tours that a VMS refused (no live
    // login, a dead handle) are tried again through the logins live now, as
    // they are whenever a call through that VMS succeeds and at each grant
    // change, until the VMS takes them. The user is told once, when a VMS
    // has refused one kVmsTries times.
    void RetryRefusedVmsWithdrawals();
    static constexpr int kVmsTries = 3;

    // After an organisation was loaded: arming, disarming, by-passes and
    // resets asked before the door knew the user's grants (the alarm engine
    // rearms as the login is answered, before the organisation comes) are
    // carried out now, under them, in the order they were asked; what is
    // asked meanwhile waits behind them. Then an alarm's wall linkage refused
    // only because his grants were in doubt, and not released since, is
    // sent if they allow it now, else he is told.
    void GrantsLoaded();

    // The VMS client module through the same door. The server is named by its
    // id in the organisation: its walls must be the user's to use, and every
    // channel the call puts on them his to watch; otherwise TOLBEX_E_NO_RIGHT,
    // logged, and nothing reaches the module.
    int VmsStartRealPlay(const char* serverId, int handle, const char* deviceId, const TOLBEX_DevInfo* device,
                         int channel, int output, int window, int stream, int sequence);
    int VmsStopRealPlay(int handle, const TOLBEX_DevInfo* device, int channel, int output, int window,
                        int sequence);
    // The file is the sender's copy for that server: when a grant on one of
    // its channels is taken away, the tour is written there again without
    // it and handed over anew.
    int VmsSendTour(const char* serverId, int handle, const char* path);

    int SetMsgCallback(DorvanMsgCallback callback, void* user) override;
    void Stop() override;
    int PostRequest(const tagLogicMsg* record) override;
    bool IsOrganizationReady() override;
    int IsBusy() override;
    int FillOrganization(IFLXmlNode* root) override;
    int GetDeviceState(const char* deviceId, int* state) override;
    int GetServerState(const char* serverId, int* state) override;
    int GetAlarmHostState(const char* hostId, int* state) override;
    int GetIDmsState(const char* iDmsId, int channel, int* state) override;
    int GetWndPlayInfo(int window, tagPlayInfo** list, int* count) override;
    int GetChannelPlayInfo(const char* deviceId, int channel, int streamClass, tagPlayInfo** list,
                           int* count) override;
    int GetAllPlayInfo(tagPlayInfo** list, int* count) override;
    int GetStreamRate(const char* deviceId, int channel, int streamClass, int* value) override;
    int GetRecordState(const char* deviceId, int channel, int streamClass) override;
    int SetTransferMode(int mode) override;
    int GetTransferMode() override;
    double GetNetUsage() override;
    int OpenSound(int window) override;
    int CloseSound() override;
    int SetVolume(int window, int volume) override;
    int PlayFast(int window) override;
    int PlaySlow(int window) override;
    int PlayNormal(int window) override;
    int PlayStep(int window, int direction) override;
    int CapturePicture(int window, const char* path) override;
    int ResetArming() override;
    int SetArming(const TreeArmRecord* record, int flag) override;
    int GetAlarmState(const char* id, int channel, int alarmType, char* state, int deviceClass) override;
    int GetChannelAlarmState(const char* id, int channel, int alarmType, char* state, int deviceClass) override;
    int SetDefend(const TreeArmRecord* record, int flag) override;
    int GetAnyAlarmState(const char* id, int channel, int alarmType, char* state) override;
    int SetVideoColor(const char* deviceId, int channel, int brightness, int contrast, int saturation,
                      int hue) override;
    int GetVideoColor(const char* deviceId, int channel, int* brightness, int* contrast, int* saturation,
                      int* hue) override;
    int ClearAlarmHost(const char* hostId) override;
    int AlarmCentreCall(const char* deviceId, int channel, int alarmType) override;
    bool CanTalk(const char* deviceId, int channel, int mode) override;
    bool IsDeviceRebooting(const char* deviceId) override;
    int SetAdminPath(const char* path) override;
    int SetLoginUserInfo(const unsigned char* entry, int index, int lastIndex, int flag1, int flag2) override;
    int SetSystemParam(const char* text, int value1, int value2, int index, int count, int flag) override;
    bool RequestDeviceState(const char* deviceId) override;
    bool IsDeviceLoggedIn(const char* deviceId) override;
    int LoginDevice(const char* deviceId, int login) override;
    int SetLocalConfig(const char* address, int port, const char* name, const char* user, const char* password,
                       const char* path, int largestFace, int smallestFace, int faceConfidence,
                       int eyeConfidence) override;
    int IsTalking(const char* deviceId) override;
    int GetDeviceCount(const char* vendor) override;
    int GetDeviceList(const char* vendor, tagDorvanDeviceInfo* buffer, int count) override;
    int StartRecord(const char* deviceId, int channel, int streamClass, tagRecordStatus* status) override;
    int AlarmLinkageCall(const char* deviceId, int channel, int value, int64_t time) override;
    int GetRecordStatus(const char* deviceId, int channel, int streamClass, tagRecordStatus* status) override;
    int IsFaceDetectOn(const char* deviceId, int channel, int window) override;

private:
    bool Granted(const tagSourceRef& source, SourceUse use) const;
    // A direct operation on a source: true when it may go on; otherwise the
    // refusal is logged, under an operation of the log's table (one the
    // table has none for is told on the error stream only). One that ends a
    // use passes while his grants are in doubt, as ever under the grants last
    // loaded.
    bool Admit(const tagSourceRef& source, SourceUse use, std::optional<DorvanLogOp> operation,
               bool endsUse = false);
    void LogRefusal(std::optional<DorvanLogOp> operation, const std::string& params) const;
    void LogRefusal(std::optional<DorvanLogOp> operation, const tagSourceRef& source) const;
    // A request of that rule refused: logged, and told when nothing else tells it.
    void Refuse(const tagRequestRule& rule, const std::string& params);
    // An alarm's wall linkage refused only because his grants are in doubt
    // is held (true); its text is copied, the request's block left to free.
    bool HoldForTheDoubt(const tagLogicMsg& request);
    // The alarm's release of its windows drops what it held.
    void DropReleasedLinkage(const tagLogicMsg& request);
    void DecideHeldLinkages();
    // A tour the server took: its text is kept, to be handed over again
    // without what a grant change withdraws, with the server's number of it.
    void NoteTourSent(const std::string& serverId, int handle, const std::string& path,
                      const std::vector<int>& screens);
    void Answer(const tagLogicMsg& event) const;

    // The module's events reach the client through here (RequestDoorWithdraw.cpp).
    static void ModuleEvent(const tagLogicMsg* event, void* self);
    void OnModuleEvent(const tagLogicMsg& event);
    void CloseUngrantedStreams(IDorvan& module);
    void StopUngrantedRecordings(IDorvan& module);
    void StopUngrantedRecording(IDorvan& module, const CDoorLedger::tagChannel& channel);
    // Wall screens (RequestDoorScreens.cpp).
    void AskSentScreens(IDorvan& module);
    // Asks what the screen shows, for the grant change given, after the
    // withdrawals sent to it in this round so far, again when a question
    // before went unanswered past its bound; false when the question could
    // not be posted.
    bool AskScreen(IDorvan& module, const CDoorLedger::Screen& screen, unsigned grantChange, int withdrawals,
                   bool again);
    // Every event of the module comes here first. An answer to the door's
    // own question of a screen is taken here, never passed on, and what his
    // own sends put there that is withdrawn is taken off it, by the grants
    // as they are when it comes, whether it comes within its question's
    // bound or after; the screen is asked again after, until it shows none
    // of it or the withdrawals run out. False for any other event (a
    // window's answer included).
    bool TakeScreenAnswer(const tagLogicMsg& event);
    // Each of the door's questions unanswered at its bound is told once, as
    // a screen that may still show what was withdrawn, and asked again once;
    // its answer is still taken should it come.
    void ExpireScreenQuestions();
    // Told once while it shows what was withdrawn; the log names each screen.
    void TellNotWithdrawn(const CDoorLedger::Screen& screen);
    // Told once a grant change: an answer that does not say whether what he
    // may no longer show is his.
    void TellUnmarked(unsigned grantChange, const CDoorLedger::Screen& screen);
    // What the ledger holds that the grants no longer cover, taken out of it.
    CDoorLedger::tagWithdrawal Withdrawal(IDorvan& module);
    void CarryOut(const CDoorLedger::tagWithdrawal& withdrawal, IDorvan& module);
    // The VMS part of a withdrawal (RequestDoorVms.cpp), on the interface
    // thread: each VMS play his start put on a wall output and each tour he
    // sent that the grants no longer cover (the wall, a screen of it or a
    // channel) is stopped, or the tour handed over again without the
    // channels while the wall is still his, through the login live for that
    // VMS now. A tour counts as his while the VMS says it runs the tour of
    // the number it took from him. Only what a VMS refused before when
    // refusedOnly; only what goes through the VMS at address when one is
    // named.
    void WithdrawUngrantedVms(bool refusedOnly, const std::string& address);
    // A call through the login succeeded: that VMS answers again.
    void VmsAnswered(int handle);
    // Each true when the user is to be told: the VMS refused it kVmsTries times.
    bool StopVmsPlay(IVmsLoginTable* logins, const CDoorLedger::tagVmsPlay& play);
    bool WithdrawTour(IVmsLoginTable* logins, const CDoorLedger::tagTourWithdrawal& withdrawal);
    // The tours whose files without what is withdrawn are on the disk are
    // handed over again through the logins live now, cut from the grants in
    // force then: a file cut before the grants changed again is written anew
    // (interface thread).
    void HandOverWrittenTours();
    bool HandOverTour(IVmsLoginTable* logins, const CDoorLedger::tagTour& tour,
                      const CTourFileWriter::tagWritten& written);
    // How the tour's withdrawal ended (0 done): done, it is forgotten;
    // refused, it stays owed.
    bool TourWithdrawn(IVmsLoginTable* logins, int handle, const CDoorLedger::tagTour& tour, int result);
    // A VMS call of a withdrawal that failed: logged until the user is
    // told, a dead login marked for the relogin. True when he is to be told.
    bool VmsRefused(IVmsLoginTable* logins, int handle, int result, const std::string& params, int tries);
    // Logs the text, after what it is about (the log's params, "" for
    // none), leaves it for DoWork (once while it waits) and wakes it.
    void TellNotice(const wchar_t* text, const std::string& params);
    // Leaves the text for DoWork (once while it waits) and wakes it.
    void ShowAfterWork(const wchar_t* text);
    void LogNotice(DorvanLogOp operation, bool failure, const std::string& params, const CString& text) const;
    void LogResult(std::optional<DorvanLogOp> operation, int result, const std::string& params) const;
    // False when the module did not take it.
    bool PostWallText(IDorvan& module, int server, const std::string& text);

    // What arming asks of the module, held or not.
    enum class ArmingKind
    {
        Arm,
        Defend,
        Reset,
    };
    struct tagHeldArming
    {
        ArmingKind kind = ArmingKind::Arm;
        TreeArmRecord record{};
        int flag = 0;
    };
    // Holds what is asked before the grants are known, behind what is held;
    // false once they are known, when it is asked at once.
    bool HoldUntilGrantsKnown(const tagHeldArming& arming);
    int CarryOutArming(const tagHeldArming& arming);

    DirectorySource m_directory;
    LogSink m_log;
    std::atomic<IVmsLoginTable*> m_vmsLogins{nullptr};
    // The door's notices: m_notice tells, m_showNotice shows what waits.
    NoticeSink m_notice;
    NoticeSink m_showNotice;
    std::mutex m_noticeLock;
    std::vector<std::wstring> m_notices;
    std::atomic<HWND> m_workWindow;
    CTourFileWriter m_tourFiles;
    std::atomic<IDorvan*> m_module{nullptr};
    std::atomic<DorvanMsgCallback> m_callback{nullptr};
    std::atomic<void*> m_callbackUser{nullptr};
    CDoorLedger m_ledger;
    CHeldLinkages m_heldLinkages;
    // Grant changes the door withdrew after: a start asked before the last
    // one and taken by the module after it is checked as its answer comes.
    std::atomic<unsigned> m_grantChanges{0};

    // A question of the door's own to a wall screen, still to be answered:
    // its answer carries the question's number back. The tick it was asked
    // at, the grant change it was asked for and the withdrawals its round
    // sent the screen before it (0: the change's own question); whether it
    // asks again after a question that went unanswered, and whether it is
    // past its bound itself, told and asked again (its answer is still
    // taken until the next change asks the screens anew).
    struct tagScreenQuestion
    {
        CDoorLedger::Screen screen;
        uint32_t askedAt = 0;
        unsigned grantChange = 0;
        int withdrawals = 0;
        bool again = false;
        bool expired = false;
    };
    std::mutex m_screenLock;
    unsigned m_lastScreenQuestion = 0;
    std::map<unsigned, tagScreenQuestion> m_screenQuestions;
    // Screens told to show still what was withdrawn, until one shows none of it.
    std::set<CDoorLedger::Screen> m_screensNotWithdrawn;
    // The last grant change whose unmarked answer was told.
    unsigned m_unmarkedTold = 0;

    std::mutex m_heldLock;
    bool m_grantsKnown = false;
    // Something is held or being carried out.
    bool m_holding = false;
    std::vector<tagHeldArming> m_heldArming;
};
