#pragma once

#include "shell/SoftUpdataRules.h"

#include "core/roles/RoutedWindows.h"
#include "platform/win/Button.h"
#include "platform/win/Dialog.h"
#include "platform/win/ProgressCtrl.h"
#include "platform/win/RichEditCtrl.h"
#include "res/resource.h"

class IShellSession;

// The client's update from the platform: asks the device service to fetch
// the newer client files (request 410), logs the files and the progress it
// reports (411), and after a finished download offers to end the program so
// that it starts again. Modal; registered in the update slot while it runs.
class CSoftUpdataDlg : public CDialog, public ISoftUpdataDlgRouting
{
public:
    enum { IDD = IDD_SOFT_UPDATA };

    explicit CSoftUpdataDlg(IShellSession& session, CWnd* parent = nullptr) : CDialog(IDD, parent), m_session(session)
    {}

    void StartUpdate();
    void CancelUpdate();
    void OnUpdateResult(tagLogicMsg& record) override;
    void OnUpdateFileList(tagLogicMsg& record) override;
    void AppendLog(const CString& text);

    int GetState() const { return m_nState; }
    int GetProgress() const;
    BOOL IsActive() const { return m_bActive; }

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnButton();
    void OnClose();
    void OnDestroy();

private:
    void ApplyStep(const tagUpdataStep& step);

    IShellSession& m_session;
    CRichEditCtrl m_Log;
    CProgressCtrl m_Progress;
    CButton m_Button;
    int m_nState = UPDATA_CANCELLED;
    BOOL m_bActive = FALSE;
};
