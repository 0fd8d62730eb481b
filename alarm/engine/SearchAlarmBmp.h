#pragma once

// CSearchAlarmBmp: the skin of the alarm record search page, from
// "SearchAlarm_config.ini": the tree switches, the Search button, the labels
// with the status line, and the kind, state and user combos.

#include "toolkit/LoadBmp.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/StaticEx.h"
#include "toolkit/xSkinButton.h"

class CSearchAlarmBmp : public CLoadBmp
{
public:
    enum : UINT
    {
        IDC_SA_SEARCH = 145,
        IDC_SA_DEVICE_LIST = 1228,
        IDC_SA_HOST_LIST = 1245,
        IDC_SA_KIND = 1283,
        IDC_SA_USER = 1284,
        IDC_SA_STATE = 1285,
    };

    void LoadControls() override;

    CxSkinButton m_btnSearch;
    CxSkinButton m_btnDeviceList;
    CxSkinButton m_btnHostList;
    CStaticEx m_stDate;
    CStaticEx m_stStartTime;
    CStaticEx m_stEndTime;
    CStaticEx m_stUserList;
    CStaticEx m_stAlarmType;
    CStaticEx m_stAlarmStatus;
    // The page's status line.
    CStaticEx m_stResult;
    CSkinCbx m_cbxUserList;
    CSkinCbx m_cbxAlarmType;
    CSkinCbx m_cbxAlarmStatus;
};
