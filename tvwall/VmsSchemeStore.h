#pragma once

// The TV-wall files of a login held by the application object: the VMS list
// ("<server>_<user>.kVms": one "VMS" element per server, attributes read by
// position) and one tour plan per VMS ("<ip>_vmsplan.kVms"). All operations
// run on the interface thread; the two locks guard the list and the tour map,
// which the live view and the alarm centre walk from their handlers, and are
// never held across file input or output.

#include "platform/win/CString.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct tagVmsEntry
{
    char ip[64] = {};
    int port = 0;
    int screenCount = 0;
    int interval = 0;
    int loginHandle = 0;   // the VMS client's login, 0 until the live view logs in
};

struct tagVmsLinkChannel
{
    int taskId = 0;
    char startTime[16] = {};
    char endTime[16] = {};
    int screenId = 0;
    int windowCount = 0;
    int windowNumber = 0;   // from 0
    int deviceId = 0;
    char manufacturer[64] = {};
    char ip[64] = {};
    int port = 0;
    char user[64] = {};
    char password[64] = {};   // the VMS module reads it from the file; never logged
    int channel = 0;
    int dwellTime = 0;
};

// Results of AddVmsScheme.
enum VmsAddResult : int
{
    VMS_ADD_OK = 0,
    VMS_ADD_EXISTS = 1,      // same ip and port listed: the record stays with the caller
    VMS_ADD_NO_FILE = -1,    // the list file has no "MonitorScheme" root: nothing changes
    VMS_ADD_NOT_SAVED = -2,  // the file could not be written: nothing changes
};

class CVmsSchemeStore
{
public:
    // "<folder><server>_<user>.kVms" and "<folder><ip>_vmsplan.kVms", each
    // outside text through the file-name cleaner.
    static CString VmsListPath(const CString& folder, const CString& server, const CString& user);
    static CString VmsPlanPath(const CString& folder, const char* ip);

    // A missing or empty list file is created as the empty three-line
    // document; one that holds something else than XML is left as it was and
    // reported once. Entries already listed keep their record and login
    // handle; entries no longer in the file are dropped.
    bool LoadVmsSchemes(const CString& path);
    // On VMS_ADD_OK the list owns the record (entry becomes null).
    int AddVmsScheme(const CString& path, std::unique_ptr<tagVmsEntry>& entry);
    void DeleteVmsScheme(const CString& path, const tagVmsEntry* entry);
    void LoadVmsPlan(const CString& path, const std::string& key);
    // Written owner-only: it holds the devices' passwords.
    bool SaveVmsPlan(const tagVmsEntry& entry, const CString& path, int port, int screenCount);
    int GetMaxVmsTaskId(const std::string& key) const;

    std::vector<std::unique_ptr<tagVmsEntry>> m_VmsList;
    mutable std::mutex m_csVmsList;
    std::map<std::string, std::vector<std::unique_ptr<tagVmsLinkChannel>>> m_VmsTourMap;
    mutable std::mutex m_csVmsTour;
    std::map<std::string, std::map<int, std::vector<int>>> m_VmsScreenTasks;
    int m_bVmsLoaded = 0;

private:
    std::set<std::string> m_ReportedFiles;
};
