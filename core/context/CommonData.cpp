#include "core/context/CommonData.h"

#include "core/context/OrgFlags.h"
#include "core/context/SharedIcons.h"
#include "core/context/SliceQueue.h"
#include "core/events/WorkerReports.h"
#include "core/language/InitLanguage.h"
#include "core/roles/DoorNoticeTarget.h"
#include "platform/pelmar/Pelmar.h"

#include <cstdio>

namespace {

std::atomic<CCommonData*> g_instance{nullptr};
tagContextParts g_parts;

template <class T>
std::unique_ptr<T> CreatePart(const std::function<std::unique_ptr<T>(CCommonData&)>& create, CCommonData& context)
{
    return create ? create(context) : nullptr;
}

// What the door's work could not carry out is shown on the live view's
// message bar once that work is over (the program's log has it already).
void ShowDoorNotice(const wchar_t* text)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* panel = context ? dynamic_cast<IDoorNoticeTarget*>(context->GetWindow(SLOT_MANAGE)) : nullptr)
        panel->ShowDoorNotice(LangText(text));
}

} // namespace

void CCommonData::SetParts(tagContextParts parts)
{
    g_parts = std::move(parts);
}

CCommonData* CCommonData::GetInstance()
{
    CCommonData* context = g_instance.load();
    if (context == nullptr)
        context = new CCommonData(g_parts);
    return context;
}

CCommonData* CCommonData::PeekInstance()
{
    return g_instance.load();
}

void CCommonData::DeleteInstance()
{
    delete g_instance.load();
}

CCommonData::CCommonData(const tagContextParts& parts)
    : m_door(std::make_unique<CRequestDoor>([this] { return GetDirectory(); }, parts.refusalLog)),
      m_sliceQueue(std::make_unique<CSliceQueue>()), m_clearSkinImageTable(parts.clearSkinImageTable),
      m_peerWindows(parts.peerWindows)
{
    // The reports of the workers started below find the context through this.
    g_instance = this;
    // His grants are those of the organisation this context loads.
    grantsInDoubt = false;
    m_door->SetNotice(&ShowDoorNotice);
    m_msgWnd.SetDoorWork([this] { m_door->DoWork(); });

    m_router = CreatePart(parts.createRouter, *this);
    m_msgWnd.SetRouter(m_router.get());
    m_orgDirectory = CreatePart(parts.createDirectory, *this);
    m_videoQueue = CreatePart(parts.createVideoQueue, *this);
    m_recordService = CreatePart(parts.createRecordService, *this);
    m_alarmEngine = CreatePart(parts.createAlarmEngine, *this);

    if (InitDorvan() >= 0)
        m_door->SetModule(CreateDorvan());
    if (m_door->Module()) {
        m_dorvan = m_door.get();
        m_dorvan->SetMsgCallback(&DorvanEventCallback, this);
    }

    InitPaths();

    if (m_videoQueue && !m_videoQueue->HasThread())
        m_videoQueue->StartThread(&VideoQueueReport);
    if (m_alarmEngine)
        m_alarmEngine->Start(m_alarmFolder);
    CreateFonts();
    FillSharedIconList(m_iconList, m_programFolder);
    if (m_recordService)
        m_recordService->Start();
}

CCommonData::~CCommonData()
{
    Shutdown();
    CCommonData* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

void CCommonData::InitPaths()
{
    const ModulePathInfo path = GetModulePathInfo(HINSTANCE());
    m_programFolder = path.folder;
    m_configIniPath = path.folder + L"KSoft_Config.ini";
    m_alarmFolder = path.folder + L"Alarm/";
}

void CCommonData::CreateMsgWnd(CWnd* parent)
{
    if (m_msgWnd.GetSafeHwnd())
        return;
    if (m_msgWnd.Create(nullptr, nullptr, WS_OVERLAPPEDWINDOW, CRect(0, 0, 0, 0), parent, kMsgWndId))
        m_msgWnd.ShowWindow(SW_HIDE);
    m_door->SetWorkWindow(m_msgWnd.GetSafeHwnd());
    m_sliceQueue->CreateHidden(parent);
}

int CCommonData::SendLogicCommand(const tagLogicMsg* record)
{
    if (m_dorvan && record)
        m_dorvan->PostRequest(record);
    return 0;
}

CWnd* CCommonData::GetWindow(WindowSlot slot) const
{
    if (slot < 0 || slot >= WINDOW_SLOT_COUNT)
        return nullptr;
    return m_windows[slot];
}

void CCommonData::SetWindow(WindowSlot slot, CWnd* window)
{
    if (slot >= 0 && slot < WINDOW_SLOT_COUNT)
        m_windows[slot] = window;
}

void CCommonData::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;

    if (m_configHandle) {
        Kavo_Config_Close(m_configHandle);
        m_configHandle = 0;
    }
    // Every worker ends before the module goes, so no thread calls it after.
    if (m_videoQueue)
        m_videoQueue->Stop();
    if (m_recordService)
        m_recordService->Stop();
    if (m_alarmEngine)
        m_alarmEngine->Stop();
    if (m_clearSkinImageTable)
        m_clearSkinImageTable();
    DeleteFonts();
    // What is left of a refill reads the directory, which goes below.
    m_sliceQueue->DropAll();
    if (m_sliceQueue->GetSafeHwnd())
        m_sliceQueue->DestroyWindow();

    // A reload's fill runs in the module and may not return: the end keeps
    // its bound, so one still running is left, unadopted, and the module it
    // runs in is stopped but stays. The router routes nothing after.
    m_msgWnd.SetRouter(nullptr);
    m_router.reset();
    // Nor is the door's work done: its notices and written tours are left.
    m_door->SetWorkWindow(HWND());
    m_msgWnd.SetDoorWork(nullptr);
    const bool fillLeft = organisationFillsRunning.load() > 0;
    if (fillLeft)
        std::fprintf(stderr, "The organization's fill had not ended at the program's end; it was left unadopted, and "
                             "the device service with it.\n");

    m_dorvan = nullptr;
    if (IDorvan* module = m_door->Module()) {
        module->Stop();
        m_door->SetModule(nullptr);
        if (!fillLeft) {
            DeleteDorvan(module);
            UnInitDorvan();
        }
    }

    m_alarmEngine.reset();
    m_recordService.reset();
    m_videoQueue.reset();
    m_iconList.DeleteImageList();
    m_orgDirectory.reset();
    m_msgWnd.DiscardQueue();
    if (m_msgWnd.GetSafeHwnd())
        m_msgWnd.DestroyWindow();
}
