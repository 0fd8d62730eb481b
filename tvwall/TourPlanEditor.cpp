/*
 * Edits the tours of VMS servers in a shared store, which keeps each address's rows in
 * m_VmsTourMap and its plan ids per screen in m_VmsScreenTasks. Edits change only the store and
 * put the address into m_unsaved; Save writes the file and takes the address out again, while
 * ReloadPlans drops the edits. Deleting a VMS and sending a tour start from the saved file
 * instead, loaded into a store of their own, so filtering its rows by owner leaves the edited ones
 * alone. The list and the tours have separate locks, which are not recursive and are never held
 * together here.
 */
#include "tvwall/TourPlanEditor.h"

#include "platform/tolbex/Tolbex.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WinError.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace {

constexpr int kMinDwell = 10;
constexpr int kMaxDwell = 3600;
constexpr char kEmptyPlanDocument[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n"
                                      "</MonitorScheme>";

// size is that of the whole target array: a longer text is cut to size - 1 characters and always
// terminated.
void CopyText(char* target, size_t size, const std::string& text)
{
    std::snprintf(target, size, "%s", text.c_str());
}

} // namespace

CTourPlanEditor::CTourPlanEditor(CVmsSchemeStore& store, CString programFolder, CString listPath,
                                 tagTourAccess access)
    : m_store(store), m_folder(std::move(programFolder)), m_listPath(std::move(listPath)), m_access(std::move(access))
{
}

CString CTourPlanEditor::PlanPath(const std::string& ip) const
{
    return CVmsSchemeStore::VmsPlanPath(m_folder, ip.c_str());
}

std::string CTourPlanEditor::PlanFile(const std::string& ip) const
{
    return kavo::ToNarrow(PlanPath(ip).GetString());
}

std::string CTourPlanEditor::OwnPlanFile(const std::string& ip) const
{
    // The last dot of the whole path is cut, so the list file needs an extension. A list
    // "C:\x\list.xml" gives "C:\x\list_", which is passed where PlanPath passes the program
    // folder.
    CString stem = m_listPath;
    if (const int dot = stem.ReverseFind(L'.'); dot > 0)
        stem = stem.Left(dot);
    return kavo::ToNarrow(CVmsSchemeStore::VmsPlanPath(stem + L"_", ip.c_str()).GetString());
}

const char* CTourPlanEditor::StatusText(const tagVmsEntry& entry)
{
    // Only a positive handle is a login, the same test Send makes; 0 and negative values are
    // offline.
    return entry.loginHandle > 0 ? "vms is online" : "vms is offline";
}

VmsAddStatus CTourPlanEditor::AddVms(const std::string& ip, int port)
{
    if (ip.empty() || ip == "0.0.0.0")
        return VmsAddStatus::NoAddress;
    if (port < 1 || port > kMaxVmsPort)
        return VmsAddStatus::BadPort;
    // Tour files and plans are keyed by the address alone: a second entry on
    // it would share (and on deletion take away) the first one's tours.
    if (HasVmsAddress(ip))
        return VmsAddStatus::Listed;
    // An access function that was not set refuses the VMS. The test also matters because calling
    // an empty std::function throws.
    if (!m_access.mayUseVms || !m_access.mayUseVms(ip.c_str(), port))
        return VmsAddStatus::NotOwn;
    auto entry = std::make_unique<tagVmsEntry>();
    CopyText(entry->ip, sizeof(entry->ip), ip);
    entry->port = port;
    entry->screenCount = 1;
    switch (m_store.AddVmsScheme(m_listPath, entry)) {
    case VMS_ADD_OK:
        return VmsAddStatus::Added;
    case VMS_ADD_EXISTS:
        return VmsAddStatus::Listed;
    default:
        return VmsAddStatus::NotSaved;
    }
}

// The lock covers only the search. The returned pointer is borrowed from the list and dangles once
// DeleteVms removes that entry.
tagVmsEntry* CTourPlanEditor::FindVms(const std::string& ip, int port) const
{
    std::lock_guard<std::mutex> hold(m_store.m_csVmsList);
    for (const auto& entry : m_store.m_VmsList)
        if (ip == entry->ip && entry->port == port)
            return entry.get();
    return nullptr;
}

bool CTourPlanEditor::IsAddressListed(const std::string& ip) const
{
    std::lock_guard<std::mutex> hold(m_store.m_csVmsList);
    return std::any_of(m_store.m_VmsList.begin(), m_store.m_VmsList.end(),
                       [&ip](const auto& entry) { return ip == entry->ip; });
}

bool CTourPlanEditor::HasVmsAddress(const std::string& ip) const
{
    // IsAddressListed has released the list lock before the tour lock is taken below, so the two
    // are never nested.
    if (IsAddressListed(ip))
        return true;
    std::lock_guard<std::mutex> hold(m_store.m_csVmsTour);
    // A key counts even when its plan lists are empty, so an address that is no longer listed can
    // still be refused.
    return m_store.m_VmsScreenTasks.count(ip) != 0;
}

bool CTourPlanEditor::IsAddressListedBesides(const std::string& ip, const tagVmsEntry* entry) const
{
    std::lock_guard<std::mutex> hold(m_store.m_csVmsList);
    // Entries are told apart by pointer, since two of them may share both address and port.
    return std::any_of(m_store.m_VmsList.begin(), m_store.m_VmsList.end(),
                       [&](const auto& listed) { return listed.get() != entry && ip == listed->ip; });
}

bool CTourPlanEditor::DropOwnTours(const tagVmsEntry& vms)
{
    const std::string ip = vms.ip;
    // A store of its own takes the file as last saved, so unsaved edits do not count and the
    // shared store stays unchanged if the write fails.
    CVmsSchemeStore saved;
    saved.LoadVmsPlan(PlanPath(ip), ip);
    const auto& rows = saved.m_VmsTourMap[ip];
    auto others = [this](const tagVmsLinkChannel& row) { return !IsOwnRow(row); };
    // With three saved rows, one of them another user's, the file is rewritten with that one. With
    // no such row, or no rows at all, the file is deleted.
    if (std::any_of(rows.begin(), rows.end(), [&others](const auto& row) { return others(*row); }))
        return WriteRows(saved, vms, PlanPath(ip), others);
    // A VMS that never had a plan saved has no file to remove.
    return DeleteFileW(kavo::WidePath(PlanFile(ip))) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool CTourPlanEditor::DeleteVms(const tagVmsEntry* entry)
{
    // No entry means nothing to delete, which counts as success.
    if (!entry)
        return true;
    // The list frees the entry; its address, port and screens head the file
    // that keeps the rows of others.
    const tagVmsEntry vms = *entry;
    const std::string ip = vms.ip;
    // A list written before second entries on one address were refused may
    // still hold one: its tours stay while it does.
    const bool keptByAnother = IsAddressListedBesides(ip, entry);
    // His tours go first: a VMS whose file kept them would come back with
    // them when its address is added again.
    if (!keptByAnother && !DropOwnTours(vms))
        return false;
    m_store.DeleteVmsScheme(m_listPath, entry);
    if (keptByAnother)
        return true;
    {
        std::lock_guard<std::mutex> hold(m_store.m_csVmsTour);
        // This frees the rows, saved or not, so pointers got from WindowEntries or AddEntry for
        // this address end here.
        m_store.m_VmsTourMap.erase(ip);
        m_store.m_VmsScreenTasks.erase(ip);
    }
    m_unsaved.erase(ip);
    return true;
}

void CTourPlanEditor::ReloadPlans()
{
    // Clearing the marks first makes ReloadSavedPlans take every listed VMS, those with edits
    // included.
    m_unsaved.clear();
    ReloadSavedPlans();
}

void CTourPlanEditor::ReloadSavedPlans()
{
    // The addresses are copied so that the list lock is released before any file is read.
    std::vector<std::string> ips;
    {
        std::lock_guard<std::mutex> hold(m_store.m_csVmsList);
        for (const auto& entry : m_store.m_VmsList)
            if (!HasUnsavedPlans(entry->ip))
                ips.emplace_back(entry->ip);
    }
    for (const std::string& ip : ips)
        m_store.LoadVmsPlan(PlanPath(ip), ip);
}

tagTourPlanHead CTourPlanEditor::PlanHead(const std::string& ip, int screen, int plan) const
{
    tagTourPlanHead head;
    std::lock_guard<std::mutex> hold(m_store.m_csVmsTour);
    const auto tour = m_store.m_VmsTourMap.find(ip);
    // A plan whose rows are all of others is theirs: a new plan or one with
    // a row of his is listed.
    auto listed = [&](int id) {
        // Without any rows for this address, every id of the screen is a new plan and is shown.
        if (tour == m_store.m_VmsTourMap.end())
            return true;
        // Tells a plan without rows from one with only rows of others. Plan 3 with two rows of
        // others is hidden, plan 4 without rows is listed, and plan 5 with one row of his among
        // others is listed.
        bool any = false;
        for (const auto& entry : tour->second) {
            if (entry->taskId != id)
                continue;
            if (IsOwnRow(*entry))
                return true;
            any = true;
        }
        return !any;
    };
    const auto vms = m_store.m_VmsScreenTasks.find(ip);
    if (vms != m_store.m_VmsScreenTasks.end()) {
        const auto ids = vms->second.find(screen);
        if (ids != vms->second.end())
            std::copy_if(ids->second.begin(), ids->second.end(), std::back_inserter(head.plans), listed);
    }
    // A negative plan asks for the first one listed. If none is listed, plan stays negative and
    // the head keeps its defaults of one window from 00:00:00 to 23:59:59.
    if (plan < 0 && !head.plans.empty())
        plan = head.plans.front();
    if (plan < 0 || tour == m_store.m_VmsTourMap.end())
        return head;
    // The first row of the plan on this screen speaks for all of them, whoever owns it, as Save
    // gives them all the same times.
    for (const auto& entry : tour->second)
        if (entry->taskId == plan && entry->screenId == screen) {
            head.windowCount = entry->windowCount;
            head.start = entry->startTime;
            head.end = entry->endTime;
            break;
        }
    return head;
}

int CTourPlanEditor::AddPlan(const std::string& ip, int screen)
{
    const std::string path = PlanFile(ip);
    if (!kavo::AnythingAt(path))
        kavo::CAtomicFile::Write(path, kEmptyPlanDocument);
    std::lock_guard<std::mutex> hold(m_store.m_csVmsTour);
    // With 5 as the largest id the new plan is 6. GetMaxVmsTaskId runs under the tour lock held
    // here, so it must not take that lock itself. The id is entered under the same hold, so no
    // other holder can come between.
    const int id = m_store.GetMaxVmsTaskId(ip) + 1;
    m_store.m_VmsScreenTasks[ip][screen].push_back(id);
    m_unsaved.insert(ip);
    return id;
}

// Rows are matched by plan id on every screen of the VMS; the screen only tells which id list to
// shorten. The erased rows are freed, so pointers to them must not be used afterwards.
void CTourPlanEditor::DeletePlan(const std::string& ip, int screen, int plan)
{
    m_unsaved.insert(ip);
    std::lock_guard<std::mutex> hold(m_store.m_csVmsTour);
    const auto tour = m_store.m_VmsTourMap.find(ip);
    if (tour != m_store.m_VmsTourMap.end()) {
        std::erase_if(tour->second,
                      [this, plan](const auto& entry) { return entry->taskId == plan && IsOwnRow(*entry); });
        // Its id stays taken while rows of others hold it, so no new plan joins theirs.
        if (std::any_of(tour->second.begin(), tour->second.end(),
                        [plan](const auto& entry) { return entry->taskId == plan; }))
            return;
    }
    const auto vms = m_store.m_VmsScreenTasks.find(ip);
    if (vms == m_store.m_VmsScreenTasks.end())
        return;
    std::vector<int>& ids = vms->second[screen];
    const auto found = std::find(ids.begin(), ids.end(), plan);
    if (found != ids.end())
        ids.erase(found);
}

// The tour takes ownership and the result is borrowed. It stays valid while other rows are added,
// removed or swapped, because only the owning pointers move. A refused entry is freed and leaves
// the VMS unmarked.
tagVmsLinkChannel* CTourPlanEditor::AddEntry(const std::string& ip, std::unique_ptr<tagVmsLinkChannel> entry)
{
    if (!entry || entry->taskId < 0)
        return nullptr;
    m_unsaved.insert(ip);
    std::lock_guard<std::mutex> hold(m_store.m_csVmsTour);
    auto& tour = m_store.m_VmsTourMap[ip];
    tour.push_back(std::move(entry));
    return tour.back().get();
}

// The pointer is only compared, never read, so one that is not in the tour removes nothing. A
// match is freed.
void CTourPlanEditor::RemoveEntry(const std::string& ip, const tagVmsLinkChannel* entry)
{
    m_unsaved.insert(ip);
    std::lock_guard<std::mutex> hold(m_store.m_csVmsTour);
    const auto tour = m_store.m_VmsTourMap.find(ip);
    if (tour != m_store.m_VmsTourMap.end())
        std::erase_if(tour->second, [entry](const auto& listed) { return listed.get() == entry; });
}

// The pointers are borrowed until their rows are removed. As rows of others are left out,
// neighbours in the result need not be neighbours in the tour.
std::vector<tagVmsLinkChannel*> CTourPlanEditor::WindowEntries(const std::string& ip, int plan, int screen,
                                                               int window) const
{
    std::vector<tagVmsLinkChannel*> found;
    std::lock_guard<std::mutex> hold(m_store.m_csVmsTour);
    const auto tour = m_store.m_VmsTourMap.find(ip);
    if (tour == m_store.m_VmsTourMap.end())
        return found;
    for (const auto& entry : tour->second)
        if (entry->taskId == plan && entry->screenId == screen && entry->windowNumber == window && IsOwnRow(*entry))
            found.push_back(entry.get());
    return found;
}

bool CTourPlanEditor::SwapEntries(const std::string& ip, const tagVmsLinkChannel* first,
                                  const tagVmsLinkChannel* second)
{
    std::lock_guard<std::mutex> hold(m_store.m_csVmsTour);
    const auto tour = m_store.m_VmsTourMap.find(ip);
    if (tour == m_store.m_VmsTourMap.end())
        return false;
    auto& entries = tour->second;
    const auto a = std::find_if(entries.begin(), entries.end(), [first](const auto& e) { return e.get() == first; });
    const auto b = std::find_if(entries.begin(), entries.end(), [second](const auto& e) { return e.get() == second; });
    if (a == entries.end() || b == entries.end())
        return false;
    // Only the owning pointers change places, so callers' pointers still name the same entries. In
    // a tour A, X, B, swapping A and B gives B, X, A: a row between them, perhaps of another user,
    // keeps its place.
    std::iter_swap(a, b);
    m_unsaved.insert(ip);
    return true;
}

// Changes the entry alone; being static, it cannot mark the VMS unsaved, which is what MarkUnsaved
// is for.
bool CTourPlanEditor::SetDwell(tagVmsLinkChannel* entry, const std::string& text)
{
    char* end = nullptr;
    const long seconds = std::strtol(text.c_str(), &end, 10);
    // *end must be the terminator, so "30" passes and "30s" does not. "9" and "3601" fall outside
    // the range, and a number too large for long is returned as LONG_MAX and fails the upper
    // limit.
    if (!entry || text.empty() || *end != '\0' || seconds < kMinDwell || seconds > kMaxDwell)
        return false;
    entry->dwellTime = static_cast<int>(seconds);
    return true;
}

bool CTourPlanEditor::Save(const tagVmsEntry& entry, int screen, int plan, const std::string& start,
                           const std::string& end)
{
    {
        // The times go into all rows of the plan on this screen, also those of others, so that
        // they keep one common time. The lock ends with this block, before the file is written.
        std::lock_guard<std::mutex> hold(m_store.m_csVmsTour);
        const auto tour = m_store.m_VmsTourMap.find(entry.ip);
        if (tour != m_store.m_VmsTourMap.end())
            for (const auto& link : tour->second)
                if (link->taskId == plan && link->screenId == screen) {
                    CopyText(link->startTime, sizeof(link->startTime), start);
                    CopyText(link->endTime, sizeof(link->endTime), end);
                }
    }
    // The file holds the whole VMS, so success clears the mark for all its plans. After a failure
    // the new times stay in the rows and the mark remains.
    const bool saved = m_store.SaveVmsPlan(entry, PlanPath(entry.ip), entry.port, entry.screenCount);
    if (saved)
        m_unsaved.erase(entry.ip);
    return saved;
}

int CTourPlanEditor::Send(const tagVmsEntry& entry, const SendTourFn& send) const
{
    // Both refusals come before any file is touched, and the access check comes first: a VMS that
    // is not his is reported as such even when offline.
    if (!m_access.mayUseVms || !m_access.mayUseVms(entry.ip, entry.port))
        return kTourSendNotOwn;
    if (entry.loginHandle <= 0 || !send)
        return kTourSendOffline;
    // The server is handed a copy of the user's own rows on the screens he
    // may use, never the plan file the station's users share: the copy is
    // the tour as sent, which a grant taken away later changes.
    CVmsSchemeStore saved;
    // Reads the file, not the edited rows, so changes that were not saved are not sent.
    saved.LoadVmsPlan(PlanPath(entry.ip), entry.ip);
    const auto sent = [this, &entry](const tagVmsLinkChannel& row) {
        // A row needs both rights, to watch its channel and to use its screen; an unset access
        // function refuses it. If no row passes, the copy without rows is still sent.
        return IsOwnRow(row) && m_access.mayUseScreen && m_access.mayUseScreen(entry.ip, entry.port, row.screenId);
    };
    const std::string own = OwnPlanFile(entry.ip);
    if (!WriteRows(saved, entry, CString(kavo::ToWide(own).c_str()), sent))
        return kTourSendNotWritten;
    return send(entry.loginHandle, own.c_str());
}

// Send's own codes and the module's share one switch, so a new kTourSend value must differ from
// the TOLBEX_E codes listed here. Connection errors from the module read the same as having no
// login, and an unlisted code reads as a refusal.
const wchar_t* TourSendText(int result)
{
    switch (result) {
    case 0:
        return L"The tour is sent!";
    case kTourSendNotOwn:
        return L"This vms is not in your organization!";
    case kTourSendOffline:
    case TOLBEX_E_NOT_INIT:
    case TOLBEX_E_CONNECT:
    case TOLBEX_E_HANDLE:
        return L"The tour is not sent: the VMS is offline!";
    case kTourSendNotWritten:
        return L"The tour is not sent: its file cannot be written!";
    case TOLBEX_E_NO_RIGHT:
        return L"The tour is not sent: you may not show all of it on this VMS!";
    default:
        return L"The tour is not sent: the VMS refused it!";
    }
}

bool CTourPlanEditor::WriteRows(CVmsSchemeStore& saved, const tagVmsEntry& vms, const CString& path,
                                const std::function<bool(const tagVmsLinkChannel&)>& keep) const
{
    // The rows are removed from saved itself, so it must be a temporary store, never the shared
    // one. An address without rows gets an empty list here, and the file is still written.
    std::erase_if(saved.m_VmsTourMap[vms.ip], [&keep](const auto& row) { return !keep(*row); });
    // The writer fills the document that is there.
    const std::filesystem::path native = kavo::NativePath(path);
    if (!kavo::AnythingAt(native) &&
        !kavo::CAtomicFile::Write(native, kEmptyPlanDocument))
        return false;
    return saved.SaveVmsPlan(vms, path, vms.port, vms.screenCount);
}

// Comparing as text works only because every part has two digits: "09:00:00" sorts before
// "10:00:00", but "9:00:00" would sort after it. With start 18:00:00 and end 12:00:00, both become
// 12:00:00 if the start was changed and 18:00:00 if the end was.
void KeepStartBeforeEnd(std::string* start, std::string* end, bool startChanged)
{
    if (*start <= *end)
        return;
    if (startChanged)
        *start = *end;
    else
        *end = *start;
}
