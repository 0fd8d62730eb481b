#pragma once

// CYMTimeSectionDlg: the month grid, a hand-drawn day picker child of the
// playback window and the download page. Its decisions are the model's
// (YMTimeSectionModel.h); the window draws it and tells its owner.

#include "playback/YMTimeSectionModel.h"
#include "platform/win/Dialog.h"
#include "toolkit/xSkinButton.h"

class CYMTimeSectionDlg : public CDialog
{
public:
    enum { IDD = 106 };

    explicit CYMTimeSectionDlg(CWnd* pParent = nullptr);
    ~CYMTimeSectionDlg() override;

    // Creates the window from its built-in template as a child of the owner.
    BOOL Create(CWnd* pParentWnd);

    // The shown month and the selected day, which become the committed date.
    int GetDate(int* year, int* month, int* day);
    void SetDate(int day, int month, int year);

    ymtime::CYMTimeSectionModel m_Model;

protected:
    BOOL OnInitDialog() override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnPrevMonth();
    void OnNextMonth();
    void OnOK() override {}
    void OnCancel() override {}

    DECLARE_MESSAGE_MAP()

private:
    void DrawDay(CDC& dc, int day, COLORREF fill, COLORREF text);
    CxSkinButton m_PrevButton;
    CxSkinButton m_NextButton;
};
