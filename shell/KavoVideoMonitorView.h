#pragma once

#include "platform/win/View.h"

#include <memory>

class CManageDlg;

// The view of the main frame: its only content is the live-view panel,
// stretched over the whole client area.
class CKavoVideoMonitorView : public CView
{
    DECLARE_DYNCREATE(CKavoVideoMonitorView)

public:
    CKavoVideoMonitorView();
    ~CKavoVideoMonitorView() override;

    CManageDlg* GetPanel() { return m_pPanel.get(); }

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnInitialUpdate() override;
    LRESULT OnLeaveFullScreen(WPARAM wParam, LPARAM lParam);
    LRESULT OnRestoreView(WPARAM wParam, LPARAM lParam);

private:
    void StretchPanel();

    std::unique_ptr<CManageDlg> m_pPanel;
};
