/*
 * Ties Windows control class names to functions that build the Qt widget behind each control.
 * InitCommonControls stores the pairs through AfxRegisterControlClass. When a window of such a
 * class is created, the creator picked by name allocates the widget and passes it to
 * SetCreatedWidget. The creators differ in what the widget's constructor receives: nothing, the
 * style bits, or the whole CREATESTRUCT.
 */
#include "platform/win/CommCtrl.h"

#include "platform/win/ControlFactory.h"
#include "platform/win/detail/ButtonWidget.h"
#include "platform/win/detail/ComboWidget.h"
#include "platform/win/detail/DateTimeWidget.h"
#include "platform/win/detail/EditWidget.h"
#include "platform/win/detail/IPAddressWidget.h"
#include "platform/win/detail/ListBoxWidget.h"
#include "platform/win/detail/ListWidget.h"
#include "platform/win/detail/MonthCalWidget.h"
#include "platform/win/detail/ProgressWidget.h"
#include "platform/win/detail/RichEditWidget.h"
#include "platform/win/detail/ScrollBarWidget.h"
#include "platform/win/detail/SliderWidget.h"
#include "platform/win/detail/SpinWidget.h"
#include "platform/win/detail/StaticWidget.h"
#include "platform/win/detail/TabWidget.h"
#include "platform/win/detail/ToolTipWidget.h"
#include "platform/win/detail/TreeWidget.h"
#include "platform/win/detail/WndAccess.h"

namespace {

// For widgets whose constructor takes no arguments: the creation data is ignored, so style bits
// have no effect through this path. Pair a class with CreateStyled instead when its widget must
// see them.
template <class Widget>
BOOL CreateWidget(CWnd* pWnd, const CREATESTRUCT&)
{
    kavo::win::SetCreatedWidget(pWnd, new Widget());
    return TRUE;
}

// One edit class, two widgets: the style chooses single or multi line.
BOOL CreateEdit(CWnd* pWnd, const CREATESTRUCT& cs)
{
    const auto style = static_cast<DWORD>(cs.style);
    // The two widget classes are different types, so both branches are cast to QWidget* to give
    // the conditional one type. The style also goes to the constructor, for the bits other than
    // ES_MULTILINE.
    QWidget* widget = (style & ES_MULTILINE) ? static_cast<QWidget*>(new kavo::win::MultiEditWidget(style))
                                             : static_cast<QWidget*>(new kavo::win::EditWidget(style));
    kavo::win::SetCreatedWidget(pWnd, widget);
    return TRUE;
}

// Widgets that need the creation style.
template <class Widget>
BOOL CreateStyled(CWnd* pWnd, const CREATESTRUCT& cs)
{
    kavo::win::SetCreatedWidget(pWnd, new Widget(static_cast<DWORD>(cs.style)));
    return TRUE;
}

// The combo box takes the whole CREATESTRUCT rather than the style alone, so neither template
// above fits it.
BOOL CreateCombo(CWnd* pWnd, const CREATESTRUCT& cs)
{
    kavo::win::SetCreatedWidget(pWnd, new kavo::win::ComboWidget(cs));
    return TRUE;
}

} // namespace

// May run more than once: registering a name again replaces its entry with the same creator.
// AfxFindControlClass calls this before it takes the registry lock, and must, because each
// registration below takes that same non-recursive lock.
void InitCommonControls()
{
    AfxRegisterControlClass(L"Button", &CreateWidget<kavo::win::ButtonWidget>);
    AfxRegisterControlClass(L"Edit", &CreateEdit);
    AfxRegisterControlClass(L"SysTreeView32", &CreateWidget<kavo::win::TreeWidget>);
    AfxRegisterControlClass(L"SysListView32", &CreateWidget<kavo::win::ListWidget>);
    AfxRegisterControlClass(L"SysHeader32", &CreateWidget<kavo::win::HeaderWidget>);
    AfxRegisterControlClass(L"Static", &CreateStyled<kavo::win::StaticWidget>);
    AfxRegisterControlClass(L"ListBox", &CreateStyled<kavo::win::ListBoxWidget>);
    AfxRegisterControlClass(L"ComboBox", &CreateCombo);
    AfxRegisterControlClass(L"msctls_trackbar32", &CreateStyled<kavo::win::SliderWidget>);
    AfxRegisterControlClass(L"msctls_progress32", &CreateStyled<kavo::win::ProgressWidget>);
    AfxRegisterControlClass(L"ScrollBar", &CreateStyled<kavo::win::ScrollBarWidget>);
    AfxRegisterControlClass(L"SysTabControl32", &CreateStyled<kavo::win::TabWidget>);
    AfxRegisterControlClass(L"SysDateTimePick32", &CreateStyled<kavo::win::DateTimeWidget>);
    AfxRegisterControlClass(L"SysMonthCal32", &CreateWidget<kavo::win::MonthCalWidget>);
    AfxRegisterControlClass(L"tooltips_class32", &CreateWidget<kavo::win::ToolTipWidget>);
    AfxRegisterControlClass(L"msctls_updown32", &CreateStyled<kavo::win::SpinWidget>);
    AfxRegisterControlClass(L"SysIPAddress32", &CreateWidget<kavo::win::IPAddressWidget>);
    // Four rich edit class names share one widget. Lookup ignores case, so one spelling of each is
    // enough.
    for (LPCTSTR richEdit : {L"RichEdit20W", L"RichEdit20A", L"RICHEDIT50W", L"RichEdit"})
        AfxRegisterControlClass(richEdit, &CreateStyled<kavo::win::RichEditWidget>);
}

// The structure is only checked for null. Whatever classes it asks for, the full set is
// registered.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce)
{
    if (!picce)
        return FALSE;
    InitCommonControls();
    return TRUE;
}
