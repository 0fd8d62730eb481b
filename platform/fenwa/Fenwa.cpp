/*
 * Keeps one module-wide record of the current scheme, one shared style and the scroll bars
 * registered under each window handle. Registering puts the shared style on a window's bars. When
 * such a bar paints, the style calls back into PartPicture, which asks whichever scheme is set at
 * that moment, so changing the scheme takes a repaint and no new style. The scheme is held as a
 * bare pointer and has to stay alive until another one, or null, is set.
 */
#include "platform/fenwa/Fenwa.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>

#include <map>
#include <vector>

#include "platform/fenwa/detail/ScrollSkinStyle.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/ScrollBarLook.h"
#include "platform/win/detail/WndAccess.h"

namespace {

struct tagSkin
{
    CSkinScheme* scheme = nullptr;
    QPointer<CScrollSkinStyle> style;  // owned by the application object, gone with it
    std::map<HWND, std::vector<QPointer<QScrollBar>>> registered;
};

tagSkin& Skin()
{
    static tagSkin skin;
    return skin;
}

// Asked at every paint: the scheme keeps no picture, so neither does the module.
QImage PartPicture(int part)
{
    CSkinScheme* scheme = Skin().scheme;
    if (!scheme)
        return {};
    const QImage* picture = kavo::win::BitmapImage(scheme->GetPartBitmap(part));
    return picture ? *picture : QImage();
}

CScrollSkinStyle* Style()
{
    tagSkin& skin = Skin();
    // The pointer reads null before first use and again after the application object has deleted
    // its child, so a later application gets a new style.
    if (!skin.style)
    {
        skin.style = new CScrollSkinStyle(PartPicture);
        skin.style->setParent(QCoreApplication::instance());
    }
    return skin.style;
}

// Back to the plain look of the layer's bars.
void Unskin(std::vector<QPointer<QScrollBar>>& bars)
{
    for (QPointer<QScrollBar>& bar : bars)
        if (bar)
            kavo::win::ApplyScrollBarLook(bar);
}

void RepaintAll()
{
    for (auto& [hWnd, bars] : Skin().registered)
        for (QPointer<QScrollBar>& bar : bars)
            if (bar)
                bar->update();
}

}  // namespace

void InitSkinDll()
{
    Style();
}

void SetSkinScheme(CSkinScheme* pScheme)
{
    Skin().scheme = pScheme;
    RepaintAll();
}

BOOL SetSwndProp(HWND hWnd, int, int)
{
    QWidget* widget = kavo::win::WidgetOf(hWnd);
    if (!widget)
        return FALSE;
    std::vector<QPointer<QScrollBar>> bars;
    // findChildren leaves out the widget it is called on, so a window that is itself a scroll bar
    // is added here.
    if (auto* own = qobject_cast<QScrollBar*>(widget))
        bars.emplace_back(own);
    for (QScrollBar* bar : widget->findChildren<QScrollBar*>())
        bars.emplace_back(bar);
    if (bars.empty())
        return FALSE;
    for (QPointer<QScrollBar>& bar : bars)
    {
        // With this attribute Qt repaints a bar when the mouse enters or leaves it; without it the
        // hovered pictures could appear late or linger.
        bar->setAttribute(Qt::WA_Hover);
        bar->setStyle(Style());
    }
    // Registering a window again replaces its earlier list instead of adding to it.
    Skin().registered[hWnd] = std::move(bars);
    return TRUE;
}

BOOL RemoveSwndProp(HWND hWnd)
{
    auto& registered = Skin().registered;
    BOOL removed = FALSE;
    for (auto it = registered.begin(); it != registered.end();)
    {
        // Entries of windows that are gone are dropped on the way.
        const bool gone = !IsWindow(it->first);
        if (gone || it->first == hWnd || IsChild(hWnd, it->first))
        {
            // A stale entry does not count as a removal: the result is TRUE only when an entry of
            // a living window was dropped.
            removed = removed || !gone;
            Unskin(it->second);
            it = registered.erase(it);
        }
        else
        {
            ++it;
        }
    }
    return removed;
}
