#pragma once

#include "platform/pelmar/ConfigPageDlg.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "platform/win/ListCtrl.h"

#include <string>
#include <vector>

struct tagSimDevice;

// The device page: the world's devices in a list (name, id, the device
// service's word on its state), the selected one in a few fields, and
// New/Save/Delete. Read Config asks the device for its configuration through
// the client and shows the answer below.
class CDevicePageDlg : public CConfigPageDlg
{
    DECLARE_DYNAMIC(CDevicePageDlg)

public:
    enum : int
    {
        IDC_DEVICE_LIST = 1001,
        IDC_DEVICE_ID = 1002,
        IDC_DEVICE_NAME = 1003,
        IDC_DEVICE_TYPE = 1004,
        IDC_DEVICE_MAKER = 1005,
        IDC_DEVICE_ADDRESS = 1006,
        IDC_DEVICE_PORT = 1007,
        IDC_DEVICE_CHANNELS = 1008,
        IDC_DEVICE_NEW = 1020,
        IDC_DEVICE_SAVE = 1021,
        IDC_DEVICE_REMOVE = 1022,
        IDC_DEVICE_READ_CONFIG = 1023,
        IDC_DEVICE_CONFIG_STATE = 1030,
        IDC_DEVICE_STATUS = 1031,
    };
    static constexpr int kMaxChannels = 64;

    // selectId, when not empty, is the device selected first.
    CDevicePageDlg(CConfigModule& module, std::string selectId);
    ~CDevicePageDlg() override;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnNew();
    void OnSave();
    void OnRemove();
    void OnReadConfig();
    DECLARE_MESSAGE_MAP()

private:
    void Fill(const std::string& select);
    void FillMakers();
    void Show(const tagSimDevice& device);
    void ShowAnswer(const std::string& deviceId);

    std::string m_selectId;
    std::vector<std::string> m_rowIds;
    std::string m_askedId; // the device whose answer the page waits for
    CListCtrl m_list;
    CEdit m_id;
    CEdit m_name;
    CEdit m_address;
    CEdit m_port;
    CEdit m_channels;
    CComboBox m_maker;
};
