#pragma once

#include "platform/win/View.h"

// The view of the main frame: its only content is the live-view panel,
// stretched over the whole client area. Until the panel is built it hosts an
// empty panel window of the panel's size.
class CKavoVideoMonitorView : public CView
{
    DECLARE_DYNCREATE(CKavoVideoMonitorView)

public:
    CKavoVideoMonitorView();
    ~CKavoVideoMonitorView() override;

    CWnd* GetPanel() { return &m_wndPanel; }

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnLeaveFullScreen(WPARAM wParam, LPARAM lParam);
    LRESULT OnRestoreView(WPARAM wParam, LPARAM lParam);

private:
    void StretchPanel();

    CWnd m_wndPanel;
};
