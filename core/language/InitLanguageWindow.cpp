#include "core/language/InitLanguage.h"

#include "platform/win/Wnd.h"

#include <cstring>

namespace {

// Only the plain framework classes keep their text: an edit or combo box
// bound to a class of its own (a skinned combo, a date edit) is translated,
// and so is one that has no class object beyond the plain window.
bool KeepsItsText(const CWnd* child)
{
    const CRuntimeClass* runtime = child->GetRuntimeClass();
    if (!runtime || !runtime->m_lpszClassName)
        return false;
    return std::strcmp(runtime->m_lpszClassName, "CEdit") == 0 ||
           std::strcmp(runtime->m_lpszClassName, "CComboBox") == 0;
}

} // namespace

void CInitLanguage::TranslateWindow(CWnd* pWnd) const
{
    if (!pWnd || !::IsWindow(pWnd->GetSafeHwnd()))
        return;
    CString caption;
    pWnd->GetWindowText(caption);
    if (!caption.IsEmpty())
        pWnd->SetWindowText(GetText(caption));

    for (CWnd* child = pWnd->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (KeepsItsText(child))
            continue;
        CString text;
        child->GetWindowText(text);
        if (!text.IsEmpty())
            child->SetWindowText(GetText(text));
    }
}
