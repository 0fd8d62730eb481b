#pragma once

// The base of the container's record pages that their own work fills: a
// child page made from a built-in template.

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
