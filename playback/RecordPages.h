#pragma once

// The container's pages that their own work fills: the local recordings page
// and the slice analysis page. Each starts as an empty child page whose tab
// follows the user's rights.

#include "platform/win/Dialog.h"

// What the container hands the download page when it opens it.
struct DownloadPageRequest
{
    int kind = 0;              // 0 nothing, 1 search the described channel and day, 2 open plainly
    int channel = 0;
    char deviceId[32] = {};
    long long time = 0;
};

class CRecordPage : public CDialog
{
public:
    explicit CRecordPage(UINT id) : CDialog(id, nullptr) {}
    ~CRecordPage() override;
    // Creates the page from a built-in template as a child of the container.
    BOOL Create(CWnd* pParentWnd);

protected:
    void OnOK() override {}
    void OnCancel() override {}
};

class CSliceAnalyseDlg : public CRecordPage
{
public:
    enum { IDD = 229 };
    CSliceAnalyseDlg() : CRecordPage(IDD) {}
    // Zero refuses the container's close.
    int ClosePage() { return 1; }
};
