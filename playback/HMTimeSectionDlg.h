#pragma once

// CHMTimeSectionDlg: the hour/minute time bar, a hand-drawn child of the
// playback window and the download page. Its decisions are the model's
// (HMTimeSectionModel.h); the window draws it and tells its owner.

#include "playback/HMTimeSectionModel.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"

class CHMTimeSectionDlg : public CDialog
{
public:
    enum { IDD = 107 };

    explicit CHMTimeSectionDlg(CWnd* pParent = nullptr);
    ~CHMTimeSectionDlg() override;

    // Creates the window from its built-in template as a child of the owner.
    BOOL Create(CWnd* pParentWnd);

    void SetHour(int hour, int minute);
    void SetMinute(int minute, int second);
    void SetRecordMap(int size, const BYTE* bytes);
    // Both rows' right ends; nothing is drawn or picked before they are set.
    void SetWidths(int width);

    hmtime::CHMTimeSectionModel m_Model;

protected:
    void OnPaint();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnOK() override {}
    void OnCancel() override {}

    DECLARE_MESSAGE_MAP()

private:
    void DrawRow(CDC& dc, bool hourRow);
    CBrush m_BackBrush;
};
