#pragma once

#include "platform/win/Dialog.h"

#include <string>

class CConfigModule;

// One page of the configuration module's window: a modeless top-level
// dialog made from a template built in code. Its labels and buttons carry
// English texts that are put through the module's text callback when it
// opens. Closing it by hand (the close box, Esc) reports notice 9; closing
// it for the module's own close does not.
class CConfigPageDlg : public CDialog
{
    DECLARE_DYNAMIC(CConfigPageDlg)

public:
    // title: the English caption, shown translated.
    CConfigPageDlg(CConfigModule& module, const kavo::res::DialogEntry& pageTemplate, const wchar_t* title);
    ~CConfigPageDlg() override;

    BOOL CreatePage();
    void CloseQuietly();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CString Text(const wchar_t* english) const;
    // The world's UTF-8 as window text, and a control's text as UTF-8.
    static CString Wide(const std::string& utf8);
    std::string ItemUtf8(int nID, bool trim = true) const;

    CConfigModule& m_module;

private:
    const kavo::res::DialogEntry& m_template;
    const wchar_t* m_title;
    bool m_quiet = false;
};
