#include "playback/VideoImplementation.h"

#include "core/language/InitLanguage.h"

BEGIN_MESSAGE_MAP(CVideoImplementation, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CVideoImplementation::CVideoImplementation() : CDialog(IDD, nullptr) {}

CVideoImplementation::~CVideoImplementation()
{
    DestroyWindow();
}

BOOL CVideoImplementation::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    return TRUE;
}

void CVideoImplementation::OnDestroy()
{
    CDialog::OnDestroy();
}

void CVideoImplementation::ShowDefaultPage()
{
    m_nPage = 0;
}

void CVideoImplementation::EnablePageButtons() {}
