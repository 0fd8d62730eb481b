#pragma once

// CSendCDSDlg (template 204): the alarm centre's choice of the CDS devices
// that its selected alarms are forwarded to: a check box per CDS server of
// the organisation in two columns, disabled while that server is offline.
// Created hidden as a child of the alarm centre on first use and rebuilt and
// shown by BuildCdsList at every opening.

#include "res/resource.h"

#include "platform/win/Dialog.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CButton;
class CDC;

class CSendCDSDlg : public CDialog
{
public:
    enum { IDD = IDD_SEND_CDS };
    // forward runs the alarm centre's forwarding of its selected alarms.
    explicit CSendCDSDlg(std::function<void()> forward = {});
    ~CSendCDSDlg() override;

    void BuildCdsList();
    // The checked CDS ids in ascending order.
    void GetCheckedCds(std::vector<int>& ids) const;
    const std::map<int, std::unique_ptr<CButton>>& GetCheckBoxes() const { return m_CheckBoxes; }
    void OnSend();

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnEraseBkgnd(CDC* pDC);

private:
    std::function<void()> m_forward;
    std::map<int, std::unique_ptr<CButton>> m_CheckBoxes;
};
