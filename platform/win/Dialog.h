#pragma once

// CDialog: a window made from a dialog template (the resource script's
// DIALOGEX, or a template built in code), of window class "#32770". DoModal
// runs a nested message loop until EndDialog; Create makes a modeless dialog.
// Enter presses the default button (IDOK when none), Esc sends IDCANCEL, and
// closing the window cancels, as Windows does.

#include "platform/win/ResourceTable.h"
#include "platform/win/Wnd.h"

class QEventLoop;

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const kavo::res::DialogEntry* pTemplate, CWnd* pParentWnd = nullptr);
    // Sets the template DoModal uses instead of a resource id.
    BOOL InitModalIndirect(const kavo::res::DialogEntry* pTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);
    // False once EndDialog has ended this run of the dialog.
    BOOL ContinueModal() const { return m_nModalResult == -1; }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // Dialog units of this dialog's template font to pixels.
    void MapDialogRect(LPRECT lpRect) const;
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

protected:
    DECLARE_MESSAGE_MAP()

    void OnOkCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }
    LRESULT OnInitDialogMessage(WPARAM wParam, LPARAM lParam);

private:
    BOOL CreateFromTemplate(const kavo::res::DialogEntry* pTemplate, CWnd* pParentWnd, bool modal);
    HWND DefaultButton() const;

    const kavo::res::DialogEntry* m_pTemplate;
    int m_nModalResult;
    QEventLoop* m_pModalLoop;
    int m_baseUnitX;
    int m_baseUnitY;
    UINT m_nDefId;
    HFONT m_hFont; // the template's font, made for this dialog and its controls
};
