/*
 * Answers the classic Windows queries for system colours, colour brushes and screen or widget
 * metrics without a Windows desktop behind them. Colours and control sizes are fixed tables.
 * Screen sizes are asked from Qt on each call, so a changed monitor layout shows in the next call.
 * Brushes are made from the colour table on first use and then kept in a map for the life of the
 * process.
 */
#include "platform/win/SysMetrics.h"

#include "platform/win/detail/GdiObjects.h"

#include <QGuiApplication>
#include <QScreen>

#include <map>

using namespace kavo::win;

COLORREF GetSysColor(int nIndex)
{
    switch (nIndex) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(58, 110, 165);
    case COLOR_ACTIVECAPTION: return RGB(10, 36, 106);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER: return RGB(180, 180, 180);
    case COLOR_INACTIVEBORDER: return RGB(244, 247, 252);
    case COLOR_APPWORKSPACE: return RGB(171, 171, 171);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
    case COLOR_GRADIENTACTIVECAPTION: return RGB(185, 209, 234);
    case COLOR_GRADIENTINACTIVECAPTION: return RGB(215, 228, 242);
    case COLOR_MENUHILIGHT: return RGB(0, 120, 215);
    case COLOR_MENUBAR: return RGB(240, 240, 240);
    // An unknown index gives 0, the same value as black, so a caller cannot tell the two apart.
    default: return 0;
    }
}

HBRUSH GetSysColorBrush(int nIndex)
{
    // One brush per index: later calls return the same handle, so repeated use does not add GDI
    // objects. An unknown index gets its own cached black brush, because GetSysColor gives 0 for
    // it.
    static std::map<int, HBRUSH> brushes;
    auto it = brushes.find(nIndex);
    if (it != brushes.end())
        return it->second;
    auto b = std::make_shared<BrushData>();
    b->color = GetSysColor(nIndex);
    // The stock mark is what keeps the shared brush alive when a caller passes it to DeleteObject;
    // the cached handle must stay valid for the next caller.
    b->stock = true;
    HBRUSH h(AddGdiObject(b));
    brushes.emplace(nIndex, h);
    return h;
}

namespace {

QRect VirtualScreen()
{
    // Starts as a null rectangle, which united() ignores, so the first screen sets the bounds.
    // Screens of 1920x1080 at (0,0) and 1280x1024 at (-1280,0) give x -1280, width 3200 and height
    // 1080.
    QRect all;
    for (QScreen* s : QGuiApplication::screens())
        all = all.united(s->geometry());
    return all.isEmpty() ? QRect(0, 0, 1024, 768) : all;
}

QRect PrimaryScreen()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect PrimaryWorkArea()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN: return PrimaryScreen().width();
    case SM_CYSCREEN: return PrimaryScreen().height();
    case SM_CXFULLSCREEN: return PrimaryWorkArea().width();
    // The work area less the 23 pixels that SM_CYCAPTION reports: a work area 1040 high gives
    // 1017.
    case SM_CYFULLSCREEN: return PrimaryWorkArea().height() - 23;
    case SM_CXMAXIMIZED: return PrimaryWorkArea().width() + 16;
    case SM_CYMAXIMIZED: return PrimaryWorkArea().height() + 16;
    case SM_XVIRTUALSCREEN: return VirtualScreen().x();
    case SM_YVIRTUALSCREEN: return VirtualScreen().y();
    case SM_CXVIRTUALSCREEN: return VirtualScreen().width();
    case SM_CYVIRTUALSCREEN: return VirtualScreen().height();
    // At least one monitor is reported even without screens, in step with the fallback rectangles
    // above.
    case SM_CMONITORS: return std::max<int>(1, static_cast<int>(QGuiApplication::screens().size()));
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYMENU: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXSIZE:
    case SM_CYSIZE: return 36;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    default: return 0;
    }
}
