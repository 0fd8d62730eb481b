/*
 * Implements the Windows cursor calls on Qt. LoadCursor turns an id into a shared handle, and
 * SetCursor remembers that handle and applies its shape or image to one widget. PointerScope names
 * that widget while a scope is alive; otherwise the one under the pointer is looked up.
 */
#include "platform/win/Cursor.h"

#include "platform/win/detail/GdiObjects.h"
#include "platform/win/detail/PointerScope.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include <map>

using namespace kavo::win;

namespace {

// The ids are the values of the IDC_ constants in Cursor.h. Unknown ids give -1 because 0 is
// itself a shape, Qt::ArrowCursor.
int ShapeOf(UINT id)
{
    switch (id) {
    case 32512: return Qt::ArrowCursor;
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return -1;
    }
}

HCURSOR g_current;
// A QPointer turns null when its widget is destroyed, so a scope that outlives the widget leaves
// no dangling pointer.
QPointer<QWidget> g_pointerWidget;

} // namespace

namespace kavo::win {

// Scopes nest: each keeps the widget it displaced and restores it on destruction, so they must end
// in reverse order of creation.
PointerScope::PointerScope(QWidget* widget) : m_previous(g_pointerWidget)
{
    g_pointerWidget = widget;
}

PointerScope::~PointerScope()
{
    g_pointerWidget = m_previous;
}

QWidget* PointerScope::Current()
{
    return g_pointerWidget;
}

} // namespace kavo::win

HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName)
{
    // Only integer ids are supported; a cursor named by a string gives an empty handle.
    if (!IS_INTRESOURCE(lpCursorName))
        return {};
    const UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpCursorName));
    static std::map<std::pair<bool, UINT>, HCURSOR> loaded;
    // The module flag is part of the key, so system cursor 32512 and a program resource with the
    // same number stay apart. Failures return before the entry is stored and are tried again next
    // time.
    const auto key = std::make_pair(static_cast<bool>(hInstance), id);
    auto it = loaded.find(key);
    if (it != loaded.end())
        return it->second;
    HCURSOR h;
    if (!hInstance) {
        const int shape = ShapeOf(id);
        if (shape < 0)
            return {};
        auto data = std::make_shared<IconData>();
        data->cursor = true;
        data->systemShape = shape;
        data->shared = true;
        h = HCURSOR(AddGdiObject(data));
    } else {
        h = HCURSOR(LoadImage(hInstance, lpCursorName, IMAGE_CURSOR, 0, 0, LR_SHARED).Value());
        if (!h)
            return {};
    }
    loaded.emplace(key, h);
    return h;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR old = g_current;
    g_current = hCursor;
    // The cursor belongs to the widget under the pointer, as a window's cursor
    // does on Windows: other widgets keep theirs.
    QWidget* widget = PointerScope::Current();
    if (!widget)
        widget = QApplication::widgetAt(QCursor::pos());
    // The handle is already recorded, so GetCursor reports it even when no widget could show it.
    if (!widget)
        return old;
    auto data = FindGdi<IconData>(hCursor.Value(), GdiKind::Icon);
    // An empty handle, or one that is no icon or cursor, hides the pointer over the widget, as
    // SetCursor(NULL) does on Windows.
    if (!data) {
        widget->setCursor(Qt::BlankCursor);
    } else if (data->systemShape >= 0) {
        widget->setCursor(static_cast<Qt::CursorShape>(data->systemShape));
    } else if (!data->images.empty()) {
        QImage img = data->Best(32);
        widget->setCursor(QCursor(QPixmap::fromImage(img), data->hotspot.x(), data->hotspot.y()));
    }
    return old;
}

HCURSOR GetCursor()
{
    return g_current;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    QPoint p = QCursor::pos();
    *lpPoint = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    QCursor::setPos(x, y);
    return TRUE;
}
