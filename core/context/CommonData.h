#pragma once

#include "core/context/ContextParts.h"
#include "core/context/ModulePath.h"
#include "core/context/RequestDoor.h"
#include "core/events/AlarmStateFlags.h"
#include "core/events/MsgWnd.h"
#include "core/roles/WindowSlots.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/CString.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ImageList.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>

struct tagAlarmCommand;
class CSliceQueue;

// The one process-wide context: the device-service module, the event window,
// the services of the other folders, the program's paths, the sound channel,
// the pop-up table and the window table through which windows find each other.
// Created and torn down on the interface thread.
class CCommonData
{
public:
    static constexpr int kPopupSlots = 32;
    static constexpr UINT kMsgWndId = 10001;

    // The services the next context is built with; set before the first GetInstance.
    static void SetParts(tagContextParts parts);
    // Creates the context on the first call.
    static CCommonData* GetInstance();
    // The context if one exists, without creating it (for threads that report).
    static CCommonData* PeekInstance();
    // Deletes the context after Shutdown and clears the instance pointer.
    static void DeleteInstance();

    explicit CCommonData(const tagContextParts& parts);
    ~CCommonData();
    CCommonData(const CCommonData&) = delete;
    CCommonData& operator=(const CCommonData&) = delete;

    // Creates the hidden event window and the slice queue's window under the main frame.
    void CreateMsgWnd(CWnd* parent);
    // Hands the request to the module through the door when there is one; always 0.
    int SendLogicCommand(const tagLogicMsg* record);
    void PushAlarmEvent(const tagAlarmCommand& command);
    int SetArming(const TreeArmRecord* record);
    int SetDefend(const TreeArmRecord* record);
    int SetTreeArm(const char* deviceId, int channel, int deviceType, int alarmCode, int on, bool keep);
    // 1 when at least one state was answered, -1 when none (flags untouched).
    int QueryAlarmStates(const char* deviceId, int channel, int kind, tagAlarmStateFlags* flags);

    void AddPopup(HWND window);
    void HideAllPopups();
    // The window's slot of the pop-up table is cleared; nothing when absent.
    void RemovePopup(HWND window);

    int OpenSound(int streamKey, const char* deviceId, int channel, int owner);
    void CloseSound();
    void CloseSoundIf(const char* deviceId, int channel, int owner);
    bool IsSoundOn(const char* deviceId, int channel, int owner) const;
    void CheckSoundChannel();

    CWnd* GetWindow(WindowSlot slot) const;
    void SetWindow(WindowSlot slot, CWnd* window);
    // Where an owner creates a window of a peer folder's class.
    const CPeerWindows& GetPeerWindows() const { return m_peerWindows; }

    // Stops the services, then the module, then releases the members. Runs once.
    void Shutdown();

    IOrgDirectoryService* GetDirectory() const { return m_orgDirectory.get(); }
    IVideoQueueService* GetVideoQueue() const { return m_videoQueue.get(); }
    IRecordPlanService* GetRecordService() const { return m_recordService.get(); }
    IAlarmEngineService* GetAlarmEngine() const { return m_alarmEngine.get(); }
    // The one way to the device-service module: m_dorvan is this door while a
    // module stands behind it.
    CRequestDoor& GetRequestDoor() const { return *m_door; }
    // The refills after an organisation reload, a slice per turn of the message loop.
    CSliceQueue& GetSliceQueue() const { return *m_sliceQueue; }

    int m_configHandle = 0;
    // 1 from the settings panel's showing of a recording-plan page until the
    // configuration module's window closes: the recording service pauses its
    // plans meanwhile and reads the edited plan files again afterwards.
    std::atomic<uint8_t> m_bRecordPlanPaused{0};
    // 1 while the alarm engine issues alarm-recording requests; the local
    // recording service reads it.
    std::atomic<uint8_t> m_bEngineRecording{0};
    uint32_t m_popupMask = 0;
    HWND m_popups[kPopupSlots] = {};
    CString m_configIniPath;
    CString m_programFolder;
    CString m_alarmFolder;
    char m_soundDeviceId[32] = {};
    int m_soundChannel = 0;
    int m_soundOn = 0;
    int m_soundOwner = 0;
    CWnd* m_windows[WINDOW_SLOT_COUNT] = {};
    // The device-service module as every part of the client reaches it: the
    // request door in front of it (null without a module).
    IDorvan* m_dorvan = nullptr;
    CMsgWnd m_msgWnd;
    CFont m_font10x8;
    CFont m_font12x7;
    CFont m_font12x5;
    // Shared 16x16 icons at fixed indexes (SharedIcons.h).
    CImageList m_iconList;

private:
    void InitPaths();
    void CreateFonts();
    void DeleteFonts();
    void ClearSoundFields();
    void TellSoundOwner();

    std::unique_ptr<IOrgDirectoryService> m_orgDirectory;
    std::unique_ptr<IVideoQueueService> m_videoQueue;
    std::unique_ptr<IRecordPlanService> m_recordService;
    std::unique_ptr<IAlarmEngineService> m_alarmEngine;
    std::unique_ptr<CRequestDoor> m_door;
    std::unique_ptr<IEventRouter> m_router;
    std::unique_ptr<CSliceQueue> m_sliceQueue;
    std::function<void()> m_clearSkinImageTable;
    CPeerWindows m_peerWindows;
    bool m_shutDown = false;
};
