#include "alarm/engine/SearchAlarmDlg.h"

#include "platform/win/ResourceTable.h"

namespace {

const kavo::res::DialogEntry kTemplate = {
    CSearchAlarmDlg::IDD, WS_CHILD | DS_CONTROL, 0, 0, 0, 683, 489, L"", 0, L"", 0, 0, 0, 0, L"", nullptr, 0};

} // namespace

CSearchAlarmDlg::CSearchAlarmDlg() : CDialog(IDD, nullptr) {}

CSearchAlarmDlg::~CSearchAlarmDlg()
{
    DestroyWindow();
}

BOOL CSearchAlarmDlg::Create(UINT, CWnd* pParentWnd)
{
    return CreateIndirect(&kTemplate, pParentWnd);
}
