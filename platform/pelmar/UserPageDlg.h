#pragma once

#include "platform/pelmar/ConfigPageDlg.h"
#include "platform/win/Edit.h"
#include "platform/win/ListCtrl.h"

#include <string>
#include <vector>

struct tagSimUser;

// The user page: the world's users in a list, the selected one's name,
// password and flags, and the devices granted to it as check boxes (a newly
// checked device is granted with every right and channel); New/Save/Delete.
class CUserPageDlg : public CConfigPageDlg
{
    DECLARE_DYNAMIC(CUserPageDlg)

public:
    enum : int
    {
        IDC_USER_LIST = 1201,
        IDC_USER_NAME = 1202,
        IDC_USER_PASSWORD = 1203,
        IDC_USER_ADMIN = 1204,
        IDC_USER_LOCKED = 1205,
        IDC_USER_DEVICES = 1206,
        IDC_USER_NEW = 1220,
        IDC_USER_SAVE = 1221,
        IDC_USER_REMOVE = 1222,
        IDC_USER_STATUS = 1230,
    };

    explicit CUserPageDlg(CConfigModule& module);
    ~CUserPageDlg() override;

protected:
    BOOL OnInitDialog() override;
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnNew();
    void OnSave();
    void OnRemove();
    DECLARE_MESSAGE_MAP()

private:
    void Fill(const std::string& select);
    void Show(const tagSimUser& user);
    tagSimUser Read() const;

    std::vector<std::string> m_rowNames;
    std::vector<std::string> m_deviceIds; // rows of the device list
    CListCtrl m_list;
    CListCtrl m_devices;
    CEdit m_name;
    CEdit m_password;
};
