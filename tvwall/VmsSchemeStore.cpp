/*
 * Reads and writes the VMS list and the tour plans as XML and keeps the matching records in
 * memory. LoadVmsSchemes creates or reads the list file and merges it into m_VmsList; adding and
 * deleting change the file first and the list after it. LoadVmsPlan fills m_VmsTourMap and
 * m_VmsScreenTasks for one key, and SaveVmsPlan rebuilds a plan file from the tour map. Attributes
 * are read by position, so the order in which the writers set them is part of the file format.
 */
#include "tvwall/VmsSchemeStore.h"

#include "core/base/SafeFileName.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/AwaitedWrites.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/InputLimits.h"
#include "platform/win/RegularFile.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The root name matters: AddVmsScheme refuses a document with another root, and SaveVmsPlan builds
// its VMS element only under this one.
constexpr char kEmptyDocument[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n</MonitorScheme>";
// Limits the different task ids in one saved plan, not the channels within a task.
constexpr size_t kMaxPlanTasks = 64;
constexpr int kPlanInterval = 5;

std::string Narrow(const CString& path)
{
    return kavo::ToNarrow(path.GetString());
}

// A missing file reads as empty text.
bool ReadFile(const CString& path, std::string* text, std::string* problem = nullptr)
{
    text->clear();
    const std::filesystem::path native = kavo::NativePath(path);
    // Only a path with nothing at it counts as missing; whatever else is there must pass
    // ReadRegularFile and its size limit.
    if (!kavo::AnythingAt(native))
        return true;
    return kavo::ReadRegularFile(native, *text, kavo::kMaxXmlBytes, problem);
}

// The document, or false when the file holds no top-level element or is
// refused (problem says why).
bool LoadDocument(const CString& path, TiXmlDocument* document, std::string* problem = nullptr)
{
    std::string text;
    if (!ReadFile(path, &text, problem))
        return false;
    if (!kavo::ParseXml(*document, text.c_str(), TIXML_DEFAULT_ENCODING, problem))
        return false;
    if (document->RootElement())
        return true;
    if (problem)
        *problem = "it holds no element";
    return false;
}

// True only when the write was accepted and awaited reports success; awaited must exist before the
// write starts.
bool SaveDocument(const TiXmlDocument& document, const CString& path)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    // Saved once on the disk: its callers tell a failure.
    kavo::CAwaitedWrites awaited;
    return kavo::CAtomicFile::Write(kavo::NativePath(path), printer.CStr()) && awaited.Succeeded();
}

// The array reference gives N, so the text is cut to N - 1 characters and always terminated. Null
// becomes an empty text.
template <size_t N>
void CopyText(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text ? text : "");
}

// Attributes by position: the n-th value, null past the last.
const char* AttributeAt(const TiXmlElement* element, int n)
{
    const TiXmlAttribute* attribute = element->FirstAttribute();
    for (int i = 0; attribute && i < n; ++i)
        attribute = attribute->Next();
    return attribute ? attribute->Value() : nullptr;
}

// A missing attribute or a text without leading digits gives 0, and "12ab" gives 12.
int NumberAt(const TiXmlElement* element, int n)
{
    const char* text = AttributeAt(element, n);
    return text ? std::atoi(text) : 0;
}

// The ip is compared as text, so two spellings of one host count as two servers.
bool SameServer(const tagVmsEntry& a, const char* ip, int port)
{
    return std::strcmp(a.ip, ip) == 0 && a.port == port;
}

} // namespace

// The folder is put in front as it stands, so it must end with its separator.
CString CVmsSchemeStore::VmsListPath(const CString& folder, const CString& server, const CString& user)
{
    return folder + SafeFileName(server) + L"_" + SafeFileName(user) + L".kVms";
}

CString CVmsSchemeStore::VmsPlanPath(const CString& folder, const char* ip)
{
    return folder + SafeFileName(CString(kavo::ToWide(ip ? ip : "").c_str())) + L"_vmsplan.kVms";
}

// Three outcomes: a readable file is merged into the list, a blank or missing one is created
// first, and anything else empties the list and returns false.
bool CVmsSchemeStore::LoadVmsSchemes(const CString& path)
{
    TiXmlDocument document;
    std::string problem;
    if (!LoadDocument(path, &document, &problem)) {
        std::string text;
        // The second read tells a blank file from a refused one. A missing file reads as empty
        // text and is blank too, while a failed read is not, so the file is not overwritten in
        // that case.
        const bool blank = ReadFile(path, &text) && text.find_first_not_of(" \t\r\n") == std::string::npos;
        if (!blank) {
            // Something not XML, or no file at all (a pipe, a folder): the
            // user's file is kept, the list stays empty.
            if (m_ReportedFiles.insert(Narrow(path)).second) {
                // The insert succeeds only the first time a path is seen, so later loads of the
                // same file stay quiet.
                std::fprintf(stderr, "VMS list %s is not read (%s); it is left as it was\n", Narrow(path).c_str(),
                             problem.c_str());
                kavo::KeepDamagedCopy(kavo::NativePath(path));
            }
            std::lock_guard<std::mutex> hold(m_csVmsList);
            // This destroys the records along with their login handles, so no pointer into the
            // list may be used afterwards.
            m_VmsList.clear();
            return false;
        }
        kavo::CAtomicFile::Write(kavo::NativePath(path), kEmptyDocument);
        // Loading again fills the document and also shows whether the write worked; if it did not,
        // the list stays as it was.
        if (!LoadDocument(path, &document))
            return false;
    }
    // The new list is built without the lock, since no other code can reach it yet.
    std::vector<std::unique_ptr<tagVmsEntry>> read;
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Value(), "VMS") != 0 || !e->FirstAttribute())
            continue;
        auto entry = std::make_unique<tagVmsEntry>();
        // Positions 0 to 3 are ip, port, screen count and interval, the order AddVmsScheme writes.
        CopyText(entry->ip, AttributeAt(e, 0));
        entry->port = NumberAt(e, 1);
        entry->screenCount = NumberAt(e, 2);
        entry->interval = NumberAt(e, 3);
        read.push_back(std::move(entry));
    }
    {
        // Entries listed before keep their record and their VMS login.
        std::lock_guard<std::mutex> hold(m_csVmsList);
        for (auto& entry : read) {
            // A record already moved out leaves a null in the old list, hence the test on old. If
            // the file names a server twice, the first element takes the old record and the second
            // stays a new one with login handle 0.
            const auto kept = std::find_if(m_VmsList.begin(), m_VmsList.end(), [&](const auto& old) {
                return old && SameServer(*old, entry->ip, entry->port);
            });
            if (kept == m_VmsList.end())
                continue;
            (*kept)->screenCount = entry->screenCount;
            (*kept)->interval = entry->interval;
            // Moving the pointer keeps the record at its address, so pointers to a kept entry
            // remain valid after a reload.
            entry = std::move(*kept);
        }
        // Old records not moved over are destroyed here; these are the servers no longer in the
        // file.
        m_VmsList = std::move(read);
    }
    // Set only after the list has been replaced; the false returns above leave it unchanged.
    m_bVmsLoaded = 1;
    return true;
}

// The duplicate test looks at the list in memory, not at the file, so the list should be loaded
// first. A null entry also returns VMS_ADD_EXISTS.
int CVmsSchemeStore::AddVmsScheme(const CString& path, std::unique_ptr<tagVmsEntry>& entry)
{
    if (!entry)
        return VMS_ADD_EXISTS;
    {
        std::lock_guard<std::mutex> hold(m_csVmsList);
        for (const auto& listed : m_VmsList)
            if (SameServer(*listed, entry->ip, entry->port))
                return VMS_ADD_EXISTS;
    }
    TiXmlDocument document;
    // A missing file ends here as well: this method does not create it, LoadVmsSchemes does.
    if (!LoadDocument(path, &document) || std::strcmp(document.RootElement()->Value(), "MonitorScheme") != 0)
        return VMS_ADD_NO_FILE;
    // Keep the order of these attributes: loading takes them by position and ignores their names.
    auto* element = new TiXmlElement("VMS");
    element->SetAttribute("ip", entry->ip);
    element->SetAttribute("port", entry->port);
    element->SetAttribute("screennum", entry->screenCount);
    element->SetAttribute("interval", entry->interval);
    // The document owns the element from here on and frees it.
    document.RootElement()->LinkEndChild(element);
    if (!SaveDocument(document, path))
        return VMS_ADD_NOT_SAVED;
    // The list changes only after the file is saved, so every earlier return leaves the record
    // with the caller.
    std::lock_guard<std::mutex> hold(m_csVmsList);
    m_VmsList.push_back(std::move(entry));
    return VMS_ADD_OK;
}

void CVmsSchemeStore::DeleteVmsScheme(const CString& path, const tagVmsEntry* entry)
{
    if (!entry)
        return;
    TiXmlDocument document;
    // If the file cannot be loaded, the entry stays in the list too.
    if (!LoadDocument(path, &document))
        return;
    TiXmlElement* root = document.RootElement();
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* ip = AttributeAt(e, 0);
        if (std::strcmp(e->Value(), "VMS") == 0 && ip && std::strcmp(ip, entry->ip) == 0 &&
            NumberAt(e, 1) == entry->port) {
            // RemoveChild frees e, so the loop must end before it asks e for its next sibling.
            root->RemoveChild(e);
            break;
        }
    }
    SaveDocument(document, path);
    // The entry may be the very record erased below, so its ip and port are copied and it must not
    // be used after the erase.
    const std::string ip = entry->ip;
    const int port = entry->port;
    std::lock_guard<std::mutex> hold(m_csVmsList);
    const auto found = std::find_if(m_VmsList.begin(), m_VmsList.end(),
                                    [&](const auto& listed) { return SameServer(*listed, ip.c_str(), port); });
    if (found != m_VmsList.end())
        m_VmsList.erase(found);
}

// SaveVmsPlan looks the channels up under the VMS's ip, so a plan that is to be saved again must
// be loaded with that ip as its key.
void CVmsSchemeStore::LoadVmsPlan(const CString& path, const std::string& key)
{
    TiXmlDocument document;
    // A failed load leaves the plan already held for the key in place.
    if (!LoadDocument(path, &document))
        return;
    {
        std::lock_guard<std::mutex> hold(m_csVmsTour);
        // The old channels are destroyed here, so pointers to them must not be kept across a load.
        if (auto found = m_VmsTourMap.find(key); found != m_VmsTourMap.end())
            found->second.clear();
    }
    if (auto found = m_VmsScreenTasks.find(key); found != m_VmsScreenTasks.end())
        found->second.clear();
    // Only the first element under the root is read, and its first child must be "Tasks";
    // otherwise the key ends up with an empty plan.
    const TiXmlElement* vms = document.RootElement()->FirstChildElement();
    const TiXmlElement* tasks = vms ? vms->FirstChildElement() : nullptr;
    if (!tasks || std::strcmp(tasks->Value(), "Tasks") != 0)
        return;
    for (const TiXmlElement* task = tasks->FirstChildElement(); task; task = task->NextSiblingElement()) {
        // Collects the values shared by a task and its windows. Each channel below starts as a
        // copy of it, and a new task starts again from the defaults.
        tagVmsLinkChannel base;
        if (task->FirstAttribute()) {
            // Positions 0 to 4 are id, start, end, window count and screen, as SaveVmsPlan writes
            // them.
            base.taskId = NumberAt(task, 0);
            CopyText(base.startTime, AttributeAt(task, 1));
            CopyText(base.endTime, AttributeAt(task, 2));
            base.windowCount = NumberAt(task, 3);
            base.screenId = NumberAt(task, 4);
            // The index creates the screen's list when needed, and an id is listed once per screen
            // even if the file repeats the task.
            std::vector<int>& listed = m_VmsScreenTasks[key][base.screenId];
            if (std::find(listed.begin(), listed.end(), base.taskId) == listed.end())
                listed.push_back(base.taskId);
        }
        for (const TiXmlElement* window = task->FirstChildElement("Window"); window;
             window = window->NextSiblingElement("Window")) {
            // The file counts windows from 1 and the records from 0: id 1 becomes 0, and saving
            // adds the 1 again.
            if (window->FirstAttribute())
                base.windowNumber = NumberAt(window, 0) - 1;
            for (const TiXmlElement* link = window->FirstChildElement("linkChannel"); link;
                 link = link->NextSiblingElement("linkChannel")) {
                if (!link->FirstAttribute())
                    continue;
                auto entry = std::make_unique<tagVmsLinkChannel>(base);
                entry->deviceId = NumberAt(link, 0);
                CopyText(entry->ip, AttributeAt(link, 1));
                entry->port = NumberAt(link, 2);
                CopyText(entry->user, AttributeAt(link, 3));
                CopyText(entry->password, AttributeAt(link, 4));
                CopyText(entry->manufacturer, AttributeAt(link, 5));
                entry->channel = NumberAt(link, 6);
                entry->dwellTime = NumberAt(link, 7);
                // The channel is filled before the lock is taken, which then covers just the
                // append.
                std::lock_guard<std::mutex> hold(m_csVmsTour);
                m_VmsTourMap[key].push_back(std::move(entry));
            }
        }
    }
}

// The port and screen count written come from the parameters, not from the VMS record, which
// supplies the ip. The plan file must already load, or nothing is written.
bool CVmsSchemeStore::SaveVmsPlan(const tagVmsEntry& vms, const CString& path, int port, int screenCount)
{
    TiXmlDocument document;
    if (!LoadDocument(path, &document))
        return false;
    TiXmlElement* root = document.RootElement();
    // The first element is the earlier plan; it is removed so that the new one takes its place.
    if (TiXmlElement* previous = root->FirstChildElement())
        root->RemoveChild(previous);
    TiXmlElement* tasks = nullptr;
    if (std::strcmp(root->Value(), "MonitorScheme") == 0) {
        auto* element = new TiXmlElement("VMS");
        element->SetAttribute("ip", vms.ip);
        element->SetAttribute("port", port);
        element->SetAttribute("screenNum", screenCount);
        element->SetAttribute("interval", kPlanInterval);
        tasks = new TiXmlElement("Tasks");
        // Holds the attribute's place until the number of tasks is known at the end.
        tasks->SetAttribute("count", 0);
        element->LinkEndChild(tasks);
        root->LinkEndChild(element);
    }
    int written = 0;
    if (tasks) {
        // These maps find elements already created, so channels of one task or window are gathered
        // under it even when they are scattered through the list.
        std::map<int, TiXmlElement*> taskElements;
        std::map<int, TiXmlElement*> windowElements;
        // Held while the elements are built and released at the end of this block, before the file
        // is written.
        std::lock_guard<std::mutex> hold(m_csVmsTour);
        const auto found = m_VmsTourMap.find(vms.ip);
        if (found != m_VmsTourMap.end())
            for (const auto& entry : found->second) {
                auto task = taskElements.find(entry->taskId);
                if (task == taskElements.end()) {
                    // With 64 tasks present, channels of a further task are skipped, while those
                    // of the tasks already present are still added.
                    if (taskElements.size() >= kMaxPlanTasks)
                        continue;
                    auto* element = new TiXmlElement("Task");
                    // The task's values come from the first of its channels met here; later
                    // channels add only windows and links.
                    element->SetAttribute("id", entry->taskId);
                    element->SetAttribute("startTime", entry->startTime);
                    element->SetAttribute("endTime", entry->endTime);
                    element->SetAttribute("windowNum", entry->windowCount);
                    element->SetAttribute("screenId", entry->screenId);
                    tasks->LinkEndChild(element);
                    task = taskElements.emplace(entry->taskId, element).first;
                }
                // Joins task and window in one number: task 3 with window 4 gives 304. The keys
                // stay distinct while window numbers are 0 to 99.
                const int windowKey = entry->taskId * 100 + entry->windowNumber;
                auto window = windowElements.find(windowKey);
                if (window == windowElements.end()) {
                    auto* element = new TiXmlElement("Window");
                    element->SetAttribute("id", entry->windowNumber + 1);
                    task->second->LinkEndChild(element);
                    window = windowElements.emplace(windowKey, element).first;
                }
                auto* link = new TiXmlElement("linkChannel");
                // LoadVmsPlan reads these eight by position, so a new attribute may only go at the
                // end.
                link->SetAttribute("devId", entry->deviceId);
                link->SetAttribute("ip", entry->ip);
                link->SetAttribute("port", entry->port);
                link->SetAttribute("user", entry->user);
                link->SetAttribute("password", entry->password);
                link->SetAttribute("manul", entry->manufacturer);
                link->SetAttribute("channel", entry->channel);
                link->SetAttribute("elapseTime", entry->dwellTime);
                window->second->LinkEndChild(link);
            }
        written = static_cast<int>(taskElements.size());
        tasks->SetAttribute("count", written);
    }
    if (!SaveDocument(document, path))
        return false;
    // The error_code form does not throw, and the result reports only whether the plan was saved.
    std::error_code ignored;
    std::filesystem::permissions(kavo::NativePath(path),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ignored);
    return true;
}

// Works on the ids indexed by LoadVmsPlan and gives 0 when the key is unknown or has no tasks.
// With ids 3 and 7 on one screen and 5 on another it returns 7.
int CVmsSchemeStore::GetMaxVmsTaskId(const std::string& key) const
{
    int highest = 0;
    const auto found = m_VmsScreenTasks.find(key);
    if (found == m_VmsScreenTasks.end())
        return 0;
    for (const auto& [screen, ids] : found->second)
        for (int id : ids)
            highest = std::max(highest, id);
    return highest;
}
