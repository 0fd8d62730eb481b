#pragma once

#include "platform/dorvan/World.h"
#include "platform/pelmar/LoginEntries.h"
#include "platform/pelmar/Pelmar.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// One opened configuration module: the user checks, the login entries, the
// password change and the edits its pages make to the world. Texts cross the
// module's interface in the client's code page and are UTF-8 in the world.
// Interface thread only, but for Login.
class CConfigModule
{
public:
    CConfigModule(int hConfig, std::shared_ptr<CSimWorld> world);

    int Handle() const { return m_hConfig; }
    CSimWorld& World() { return *m_world; }

    void SetMsgCallback(KAVO_CONFIG_MSGCALLBACK pfnCallback, void* pUser);
    void SetTextCallback(KAVO_CONFIG_TEXTCALLBACK pfnText) { m_pfnText = pfnText; }
    void SetDialogCallback(KAVO_CONFIG_DIALOGCALLBACK pfnDialog) { m_pfnDialog = pfnDialog; }
    void SetAdminPath(const std::string& path) { m_adminPath = path; }
    const std::string& AdminPath() const { return m_adminPath; }

    // The English text in the client's language (unchanged without a callback).
    CString Text(const wchar_t* english) const;
    // Hands a page, its texts in English, to the client's dialog callback.
    // False when the client gave none.
    bool TranslateDialog(CWnd* page) const;

    int CheckUser(const std::string& user, const std::string& password) const;
    // The login entries of a user, KAVO_CONFIG_ENTRY_SIZE bytes each, and its
    // type; makes it the logged-in user. False when the user does not exist.
    // The one call the client may make from a thread of its own, while its
    // interface thread waits.
    bool Login(const std::string& user, CLoginEntries& entries, int& userType);
    int ModifyPassword(const std::string& oldPassword, const std::string& newPassword);
    void FillSystemParams(BYTE* block) const;

    // Page edits. Each is refused (false) for an empty id or name; a change
    // that alters the logged-in user's entries is reported with notice 7.
    bool SaveDevice(const tagSimDevice& device);
    bool RemoveDevice(const std::string& id);
    bool SaveUser(const tagSimUser& user);
    bool RemoveUser(const std::string& name);

    // Asks the client for the devices of every vendor family in the world
    // (notice 8); the answers arrive through TakeDeviceInfo.
    void AskDeviceLists();
    // count 196-byte device records of the device service: their online state.
    void TakeDeviceInfo(const BYTE* records, int count);
    // The device service's word on a device, when it gave one.
    std::optional<bool> IsOnline(const std::string& id) const;

    // Asks for a device's configuration: a 4572-byte record (id at 0, device
    // id at 4, address at 76, name at 140) goes out with notice 1; the client
    // has the device service answer and hands the record back, filled at 208,
    // 2260 and 4568, to TakeConfigAnswer. Returns the record id, 0 when the
    // device is unknown.
    int AskDeviceConfig(const std::string& deviceId);
    // False for a record that was not asked for or has the wrong size.
    bool TakeConfigAnswer(const BYTE* record, int size);
    struct tagConfigAnswer
    {
        int result;
        int value1;
        int value2;
    };
    std::optional<tagConfigAnswer> ConfigAnswer(const std::string& deviceId) const;
    // Called after each answer taken (the device page shows it).
    void SetAnswerListener(std::function<void(const std::string& deviceId)> listener);

    void Notify(int type, void* data = nullptr, int size = 0);

private:
    std::vector<tagEntrySource> SourcesOf(const tagSimUser& user) const;
    std::string LoginUser() const;
    void ReportRightsChange();

    int m_hConfig;
    std::shared_ptr<CSimWorld> m_world;
    KAVO_CONFIG_MSGCALLBACK m_pfnMsg = nullptr;
    void* m_pUser = nullptr;
    KAVO_CONFIG_TEXTCALLBACK m_pfnText = nullptr;
    KAVO_CONFIG_DIALOGCALLBACK m_pfnDialog = nullptr;
    std::string m_adminPath;
    // Guards the logged-in user and his digest, written by Login.
    mutable std::mutex m_loginLock;
    std::string m_loginUser;
    // A digest of the logged-in user's entries, to tell a rights change: the
    // entries themselves are 4,572 bytes a device, far too many to keep twice.
    std::size_t m_loginDigest = 0;
    std::map<std::string, bool> m_online;
    int m_nextConfigId = 1;
    std::map<int, std::string> m_askedConfigs;
    std::map<std::string, tagConfigAnswer> m_configAnswers;
    std::function<void(const std::string&)> m_answerListener;
};

// Narrow text of the client's code page to the world's UTF-8 and back.
std::string FromClientText(const char* text);
std::string ToClientText(const std::string& utf8);
