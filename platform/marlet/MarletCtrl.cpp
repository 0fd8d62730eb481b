/*
 * Lets hosts reach the control by window handle: the free functions look up the grid widget behind
 * it, answer false when there is none and forward the call otherwise. CMarletCtrl wraps them for
 * its own window.
 */
#include "platform/marlet/MarletCtrl.h"

#include <utility>

#include "platform/marlet/detail/GridWidget.h"

namespace {

// Registered before main() so that dialog templates naming the class id create the control.
const bool g_registered = [] {
    RegisterMarletClasses();
    return true;
}();

}  // namespace

bool MarletInvoke(HWND hWnd, int dispId, const CMarletArgs& args, CMarletArg* pResult)
{
    CGridWidget* grid = CGridWidget::FromHandle(hWnd);
    if (!grid)
        return false;
    const std::optional<CMarletArg> result = grid->Invoke(dispId, args);
    // A refused call overwrites *pResult with an empty value, whereas a window that is no such
    // control returns earlier and leaves it untouched.
    if (pResult)
        *pResult = result.value_or(CMarletArg{});
    return result.has_value();
}

bool MarletSetEventSink(HWND hWnd, MarletEventSink sink)
{
    CGridWidget* grid = CGridWidget::FromHandle(hWnd);
    if (!grid)
        return false;
    grid->SetEventSink(std::move(sink));
    return true;
}

bool IsMarletCtrl(HWND hWnd)
{
    return CGridWidget::FromHandle(hWnd) != nullptr;
}

BOOL CMarletCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, kMarletClassId, L"", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

CMarletArg CMarletCtrl::InvokeHelper(int dispId, const CMarletArgs& args, bool* pOk)
{
    // Starts empty, so a failed lookup also yields an empty result; only pOk tells that from a
    // method without one.
    CMarletArg result;
    const bool ok = MarletInvoke(m_hWnd, dispId, args, &result);
    if (pOk)
        *pOk = ok;
    return result;
}

void CMarletCtrl::SetEventSink(MarletEventSink sink)
{
    MarletSetEventSink(m_hWnd, std::move(sink));
}
