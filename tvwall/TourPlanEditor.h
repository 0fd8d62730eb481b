#pragma once

// The tour plans of the VMS servers as the tour configuration window edits
// them, without the window: the VMS list, plans per screen, the channels of a
// plan's windows with their dwell times, saving a VMS's tour-plan file and
// handing it to the VMS. The window keeps the choices (VMS, screen, plan,
// window) and shows what these operations return. Interface thread only; the
// store's tour lock is held only inside each operation.

#include "tvwall/VmsAccess.h"
#include "tvwall/VmsSchemeStore.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The highest port a VMS is added with (its other services take the ports
// above).
inline constexpr int kMaxVmsPort = 25535;

enum class VmsAddStatus
{
    Added,
    NoAddress,   // nothing typed: nothing happens, as before
    BadPort,     // outside 1..kMaxVmsPort: "Port is invalid!"
    Listed,      // the address already listed (any port) or holding plans: "This vms exists!"
    NotOwn,      // no VMS of his organisation: "This vms is not in your organization!"
    NotSaved,    // the list file could not be written: "Fail to save vms!"
};

// What Send answers besides the VMS module's result (0 sent, negative refused):
// a VMS not of the user's organisation, no login to the VMS (nothing sent),
// his copy of the tour not written.
inline constexpr int kTourSendNotOwn = -1000;
inline constexpr int kTourSendOffline = 1;
inline constexpr int kTourSendNotWritten = -1001;

// The text (an English key) that tells the operator a Send's outcome.
const wchar_t* TourSendText(int result);

// A plan's head: what choosing a VMS, screen or plan shows.
struct tagTourPlanHead
{
    std::vector<int> plans;   // of the screen, in order; none that holds only rows of others
    int windowCount = 1;
    std::string start = "00:00:00";
    std::string end = "23:59:59";
};

class CTourPlanEditor
{
public:
    // Hands the tour-plan file at path to the VMS of that login.
    using SendTourFn = std::function<int(int handle, const char* path)>;

    // programFolder ends with its separator; listPath is the login's VMS
    // list file; access tells the rows and servers that are the user's.
    CTourPlanEditor(CVmsSchemeStore& store, CString programFolder, CString listPath, tagTourAccess access);

    CVmsSchemeStore& Store() { return m_store; }
    CString PlanPath(const std::string& ip) const;
    // The same path as ANSI text, as files are opened and the VMS module takes it.
    std::string PlanFile(const std::string& ip) const;
    // The copy of a VMS's tour that holds only the user's rows: beside his
    // VMS list and named after it.
    std::string OwnPlanFile(const std::string& ip) const;
    // A row of a channel the user may watch live.
    bool IsOwnRow(const tagVmsLinkChannel& entry) const { return m_access.mayWatch && m_access.mayWatch(entry); }
    static const char* StatusText(const tagVmsEntry& entry);   // "vms is online" / "vms is offline"

    VmsAddStatus AddVms(const std::string& ip, int port);
    // The listed VMS of that address and port; null when none.
    tagVmsEntry* FindVms(const std::string& ip, int port) const;
    // Deletes the VMS's list entry and, unless another entry keeps the same
    // address, its plans and its tour-plan file at once; rows of others stay
    // in the file as they were, which goes only without them. False, with
    // nothing deleted, when his tours could not be taken out of the file.
    bool DeleteVms(const tagVmsEntry* entry);
    // Re-reads every VMS's tour-plan file: what was not saved is dropped.
    void ReloadPlans();
    // Re-reads the files of the VMS without unsaved changes; the others keep
    // their plans as edited.
    void ReloadSavedPlans();

    // Whether a VMS's plans were changed since its file was last read or written.
    bool HasUnsavedPlans() const { return !m_unsaved.empty(); }
    bool HasUnsavedPlans(const std::string& ip) const { return m_unsaved.count(ip) != 0; }
    // A change the model does not hold yet (a plan's times before "Save").
    void MarkUnsaved(const std::string& ip) { m_unsaved.insert(ip); }

    // The plans of a screen and the head of the first (plan -1) or the given one.
    tagTourPlanHead PlanHead(const std::string& ip, int screen, int plan = -1) const;
    // A new plan on the screen: the VMS's largest plan id + 1. Creates the
    // empty tour-plan file when there is none, so it can be saved into.
    int AddPlan(const std::string& ip, int screen);
    // The user's rows of the plan go; the plan stays while rows of others hold it.
    void DeletePlan(const std::string& ip, int screen, int plan);

    // The entry goes to the end of the VMS's tour; refused (null) when it
    // belongs to no plan, which would be saved as plan -1.
    tagVmsLinkChannel* AddEntry(const std::string& ip, std::unique_ptr<tagVmsLinkChannel> entry);
    void RemoveEntry(const std::string& ip, const tagVmsLinkChannel* entry);
    // The user's entries of one window of a plan, in tour order.
    std::vector<tagVmsLinkChannel*> WindowEntries(const std::string& ip, int plan, int screen, int window) const;
    // Exchanges two entries' places in the tour, so the order the rows show
    // is the order saved.
    bool SwapEntries(const std::string& ip, const tagVmsLinkChannel* first, const tagVmsLinkChannel* second);
    // Dwell times the window's editor accepted: a whole number 10..3600.
    static bool SetDwell(tagVmsLinkChannel* entry, const std::string& text);

    // The plan's times go into all of its entries, then the file is written.
    bool Save(const tagVmsEntry& entry, int screen, int plan, const std::string& start, const std::string& end);
    // Sends a copy of the user's rows of the file as last saved that run on
    // screens he may use, only to a VMS of his organisation and only while logged in; the send result,
    // kTourSendNotOwn, kTourSendNotWritten when his copy could not be written,
    // or kTourSendOffline when not logged in and nothing was sent.
    int Send(const tagVmsEntry& entry, const SendTourFn& send) const;

private:
    bool IsAddressListed(const std::string& ip) const;
    // Listed by another entry than the given one.
    bool IsAddressListedBesides(const std::string& ip, const tagVmsEntry* entry) const;
    // The file of the VMS keeps the rows of others alone, or goes when none.
    bool DropOwnTours(const tagVmsEntry& vms);
    // Listed under any port, or a key of the tour plans.
    bool HasVmsAddress(const std::string& ip) const;
    // Writes the rows of saved (a VMS's tour as last saved) that keep takes
    // to the file at path, creating it when missing.
    bool WriteRows(CVmsSchemeStore& saved, const tagVmsEntry& vms, const CString& path,
                   const std::function<bool(const tagVmsLinkChannel&)>& keep) const;

    CVmsSchemeStore& m_store;
    CString m_folder;
    CString m_listPath;
    tagTourAccess m_access;
    std::set<std::string> m_unsaved;
};

// Keeping a plan's start at or before its end: after the start changed, a
// later start takes the end's time; after the end changed, an earlier end
// takes the start's time. Times are "hh:mm:ss".
void KeepStartBeforeEnd(std::string* start, std::string* end, bool startChanged);
