#pragma once

#include "core/roles/WindowSlots.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <functional>

class CWnd;
class IDorvan;
struct tagLogicMsg;

// `CManageDlg`: keeps a configuration record the configuration module wants
// the device asked about, and sends request 420 for it.
class IManageDlgConfig
{
public:
    virtual ~IManageDlgConfig() = default;
    virtual void PostConfigInfo(const BYTE* record, int size) = 0;
};

// `CAlarmDlg`: the logged-in user's rights changed.
class IAlarmDlgConfig
{
public:
    virtual ~IAlarmDlgConfig() = default;
    virtual void OnStopAllAlarms() = 0;
};

struct tagConfigBackEndParts
{
    IDorvan* dorvan = nullptr;
    // The program folder, ending with its separator.
    CString programFolder;
    // The client's storage connection, shared with the module.
    HANDLE database;
    // Hands a request to the device service (the context's SendLogicCommand).
    std::function<void(const tagLogicMsg&)> send;
    // The window of a slot of the window table.
    std::function<CWnd*(WindowSlot)> window;
    // The module's own window was closed.
    std::function<void()> configClosed;
};

// The configuration module's back end: opens the module with the client's
// admin folders and database, hands its six system parameters to the device
// service, and turns its notices into requests and window calls. Interface
// thread only; the module calls back on it.
class CConfigBackEnd
{
public:
    static constexpr int kSystemParamCount = 6;
    static constexpr int kDeviceRecordSize = 196;

    explicit CConfigBackEnd(tagConfigBackEndParts parts);
    ~CConfigBackEnd();
    CConfigBackEnd(const CConfigBackEnd&) = delete;
    CConfigBackEnd& operator=(const CConfigBackEnd&) = delete;

    // Opens and sets up the module; the handle goes to configHandle. On a
    // failure one line is logged, a module opened is closed again and
    // configHandle is 0, so the failed handle is never used.
    bool Open(int* configHandle);
    int Handle() const { return m_handle; }

    // The vendor family's number in device-list notices; 8 for any other text.
    static int VendorNumber(const char* vendor);

    // The module's message callback (user: the back end).
    static void MessageCallback(int hConfig, int type, void* data, int size, void* user);
    void OnMessage(int hConfig, int type, const void* data, int size);

private:
    void SendCode(int code);
    void OnRightsChanged(const BYTE* data, int size);
    void OnDeviceListWanted(const BYTE* data, int size);
    template <class T>
    T* Find(WindowSlot slot) const;

    tagConfigBackEndParts m_parts;
    int m_handle = 0;
};
