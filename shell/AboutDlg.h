#pragma once

#include "platform/win/Dialog.h"

// The framework-style about box, run modally on the application's About
// command; its OK closes it.
class CAboutDlg : public CDialog
{
public:
    enum { IDD = 100 };

    explicit CAboutDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
};
