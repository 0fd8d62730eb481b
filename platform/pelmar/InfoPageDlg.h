#pragma once

#include "platform/pelmar/ConfigPageDlg.h"

// A page with nothing to edit in this module: its title and a short note.
class CInfoPageDlg : public CConfigPageDlg
{
    DECLARE_DYNAMIC(CInfoPageDlg)

public:
    enum : int
    {
        IDC_INFO_TITLE = 1401,
        IDC_INFO_NOTE = 1402,
    };

    // title: the page's English title, also its caption.
    CInfoPageDlg(CConfigModule& module, const wchar_t* title);
    ~CInfoPageDlg() override;

protected:
    BOOL OnInitDialog() override;

private:
    const wchar_t* m_title;
};
