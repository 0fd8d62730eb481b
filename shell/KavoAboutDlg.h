#pragma once

#include "platform/win/Dialog.h"

// The program's about box: the texts of its template, translated as every
// dialog's are, and a button that closes it. Created once without a parent
// and shown again on each opening.
class CKavoAboutDlg : public CDialog
{
public:
    enum { IDD = 177 };
    static constexpr int kOkId = 145;

    CKavoAboutDlg();

    // Creates the box on the first call; later calls show it again centred
    // over the given window at its own size.
    void Open(CWnd* over);

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;

    void OnOkButton();
};
