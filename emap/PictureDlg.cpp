#include "emap/PictureDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"

BEGIN_MESSAGE_MAP(CPictureDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPictureDlg::CPictureDlg() : CDialog(IDD, nullptr) {}

CPictureDlg::~CPictureDlg()
{
    DestroyWindow();
}

BOOL CPictureDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_PICTURE, this);
    return TRUE;
}

void CPictureDlg::OnDestroy()
{
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_PICTURE) == this)
        context->SetWindow(SLOT_PICTURE, nullptr);
    CDialog::OnDestroy();
}

void CPictureDlg::ShowMap()
{
    ShowWindow(SW_SHOW);
}

void CPictureDlg::HideMap()
{
    ShowWindow(SW_HIDE);
}

void CPictureDlg::OnMapFull()
{
    m_bMapFull = !m_bMapFull;
}

void CPictureDlg::OnDblClickVideo()
{
    m_bVideoFull = 0;
}
