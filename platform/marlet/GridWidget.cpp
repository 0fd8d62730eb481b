/*
 * Keeps three things in step: the grid state, one child window per pane and one surface per pane,
 * joined by the child's window handle. Method calls enter through Invoke and mouse input through
 * PaneMouse; both collect a change record that Apply turns into layout and repaints. New frames
 * are announced through the shared sink, and FlushFrames then requests the repaint that PaintPane
 * serves. Events go to the host last, because its handler may destroy the widget.
 */
#include "platform/marlet/detail/GridWidget.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPalette>
#include <QPainter>

#include <algorithm>

#include "platform/marlet/detail/FrameSink.h"
#include "platform/marlet/detail/PanePainter.h"
#include "platform/marlet/detail/PaneSurface.h"
#include "platform/marlet/detail/PaneWidget.h"
#include "platform/marlet/detail/PaneWnd.h"
#include "platform/marlet/detail/SurfaceRegistry.h"
#include "platform/win/ControlFactory.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/WndAccess.h"

namespace {

constexpr const wchar_t* kPaneClass = L"KavoMarletPane";
constexpr int kPtzRepeatMs = 60;
constexpr UINT kFirstPaneId = 1000;

// Red sits in the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
QColor FromColorRef(uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

int Keys(const QMouseEvent* event)
{
    int keys = 0;
    if (event->buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (event->buttons() & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

BOOL CreateGrid(CWnd* pWnd, const CREATESTRUCT&)
{
    kavo::win::SetCreatedWidget(pWnd, new CGridWidget);
    return TRUE;
}

BOOL CreatePane(CWnd* pWnd, const CREATESTRUCT& cs)
{
    CGridWidget* grid = CGridWidget::FromHandle(cs.hwndParent);
    // A pane can live only directly under a grid; with any other parent the creation is refused.
    if (!grid)
        return FALSE;
    kavo::win::SetCreatedWidget(pWnd, new CPaneWidget(grid));
    return TRUE;
}

}  // namespace

void RegisterMarletClasses()
{
    AfxRegisterControlClass(kMarletClassId, CreateGrid);
    AfxRegisterControlClass(kPaneClass, CreatePane);
}

CGridWidget::CGridWidget()
{
    // The background shows only where the cells leave a strip uncovered.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, FromColorRef(m_state.backColour));
    setPalette(colours);
    setMouseTracking(true);
    // The sink may report from any thread: the flush is queued to this widget's thread,
    // and dropped by Qt if the widget is gone by then.
    m_sink = std::make_shared<CFrameSink>([this] {
        QMetaObject::invokeMethod(this, [this] { FlushFrames(); }, Qt::QueuedConnection);
    });
    m_ptzRepeat.setInterval(kPtzRepeatMs);
    QObject::connect(&m_ptzRepeat, &QTimer::timeout, this, [this] {
        std::vector<tagMarletEvent> events;
        tagMarletChange change;
        const tagMarletClient client = Client();
        // Tick only adds events and leaves the change record empty, so there is nothing to apply
        // here.
        m_mouse.Tick({m_state, client, change, events});
        Raise(events);
    });
}

CGridWidget::~CGridWidget()
{
    // The surfaces share the sink, so it can outlive this widget, while its callback holds a bare
    // pointer to it. It is therefore detached before anything else goes.
    m_sink->Detach();
    for (auto& [handle, pane] : m_panes)
        CSurfaceRegistry::Instance().Remove(handle);
}

CGridWidget* CGridWidget::FromHandle(HWND hWnd)
{
    // Null for a window of another kind as well as for a handle without a widget; callers test for
    // it.
    return dynamic_cast<CGridWidget*>(kavo::win::WidgetOf(hWnd));
}

tagMarletClient CGridWidget::Client() const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return {width(), height(), origin.x(), origin.y()};
}

CGridWidget::tagPaneWindow* CGridWidget::WindowOf(uint32_t handle)
{
    auto it = m_panes.find(handle);
    return it == m_panes.end() ? nullptr : &it->second;
}

// Matches the child windows to the grid: windows whose handle the grid no longer holds go, and
// panes with handle 0 get one. Returns whether anything was made or removed, which tells Invoke
// that a layout is due. Without a window of its own the grid does nothing yet.
bool CGridWidget::SyncPanes()
{
    const HWND self = kavo::win::HandleOf(this);
    CWnd* parent = CWnd::FromHandle(self);
    if (!parent || m_syncing)
        return false;
    // A nested call, made while a child is being created or destroyed, would change m_panes under
    // the running loop; the flag turns it away.
    m_syncing = true;
    bool changed = false;
    CPaneGrid& grid = m_state.grid;
    // Every method comes through here: the grid's handles are gathered and
    // sorted once, so a hundred panes cost a hundred steps, not ten thousand.
    std::vector<uint32_t> held;
    held.reserve(static_cast<size_t>(grid.MaxCount()));
    for (int i = 0; i < grid.MaxCount(); ++i)
        if (grid.Pane(i).handle != 0)
            held.push_back(grid.Pane(i).handle);
    std::sort(held.begin(), held.end());
    // Both in handle order: one walk over the two.
    auto next = held.cbegin();
    for (auto it = m_panes.begin(); it != m_panes.end();)
    {
        // With 5 and 9 held and windows 5, 7 and 9, the walk keeps 5, passes over it at 7, finds 9
        // there and removes 7, then keeps 9.
        while (next != held.cend() && *next < it->first)
            ++next;
        if (next != held.cend() && *next == it->first)
        {
            ++it;
            continue;
        }
        // The surface leaves the registry first, so its handle is no longer listed there when the
        // window goes; the entry is erased last because it owns the window.
        CSurfaceRegistry::Instance().Remove(it->first);
        it->second.wnd->DestroyWindow();
        it = m_panes.erase(it);
        changed = true;
    }
    for (int i = 0; i < grid.MaxCount(); ++i)
    {
        if (grid.Pane(i).handle != 0)
            continue;
        tagPaneWindow pane;
        pane.wnd = std::make_unique<CPaneWnd>(this);
        // Created empty and hidden; Relayout gives it its place and shows it. If creation fails
        // the handle stays 0, and the next sync tries this pane again.
        if (!pane.wnd->CreateEx(0, kPaneClass, L"", WS_CHILD, CRect(0, 0, 0, 0), parent,
                                kFirstPaneId + static_cast<UINT>(i)))
            continue;
        const uint32_t handle = pane.wnd->m_hWnd.Value();
        pane.widget = static_cast<CPaneWidget*>(kavo::win::WidgetOf(pane.wnd->m_hWnd));
        pane.widget->WatchPaints();
        pane.surface = std::make_shared<CPaneSurface>(handle, m_sink);
        CSurfaceRegistry::Instance().Add(handle, pane.surface);
        // The same handle keys the registry, the grid state and m_panes, and so ties the three
        // together.
        grid.Pane(i).handle = handle;
        m_panes.emplace(handle, std::move(pane));
        changed = true;
    }
    m_syncing = false;
    return changed;
}

// Syncs first, so that panes just added are placed in the same pass. Panes with an empty rectangle
// are hidden, the others shown without being activated.
void CGridWidget::Relayout()
{
    SyncPanes();
    const CPaneGrid& grid = m_state.grid;
    for (int i = 0; i < grid.MaxCount(); ++i)
    {
        tagPaneWindow* pane = WindowOf(grid.Pane(i).handle);
        if (!pane)
            continue;
        const tagPaneRect r = grid.PaneRect(i, width(), height());
        const QRect video = VideoRect(QRect(r.x, r.y, r.width, r.height));
        // The surface is told the size of the video area, not of the whole pane, and never a
        // negative one.
        pane->surface->SetSize(std::max(0, video.width()), std::max(0, video.height()));
        pane->wnd->MoveWindow(r.x, r.y, r.width, r.height, FALSE);
        pane->wnd->ShowWindow(r.width > 0 && r.height > 0 ? SW_SHOWNA : SW_HIDE);
    }
}

void CGridWidget::Apply(const tagMarletChange& change)
{
    // Layout comes before the repaints, since it may create the very panes that are to be painted.
    if (change.layout || change.paneSet)
        Relayout();
    if (change.all)
    {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, FromColorRef(m_state.backColour));
        setPalette(colours);
        update();
        for (auto& [handle, pane] : m_panes)
            pane.widget->update();
        // The list of single panes adds nothing once all are repainted.
        return;
    }
    for (int i : change.panes)
    {
        if (!CPaneGrid::IsIndex(i))
            continue;
        // A pane listed twice costs little, as Qt merges pending updates.
        if (tagPaneWindow* pane = WindowOf(m_state.grid.Pane(i).handle))
            pane->widget->update();
    }
}

std::optional<CMarletArg> CGridWidget::Invoke(int dispId, const CMarletArgs& args)
{
    // Windows must exist before the method runs, or a first call asking for a pane's handle would
    // get 0.
    const bool panesMade = SyncPanes();
    tagMarletChange change;
    const std::optional<CMarletArg> result = MarletDispatch(m_state, Client(), dispId, args, change);
    change.layout = change.layout || panesMade;
    // A result means the arguments matched the method's shape, so both can be read here. The
    // dispatcher knows no surfaces, which is why this part of the method is done in the widget.
    if (result && dispId == kMethodSetIdle && args[1].Int() != 0 && CPaneGrid::IsIndex(args[0].Int()))
    {
        if (tagPaneWindow* pane = WindowOf(m_state.grid.Pane(args[0].Int()).handle))
            pane->surface->Clear();
    }
    Apply(change);
    return result;
}

// Works from handles rather than indexes, because panes may have been exchanged or removed between
// the report and this queued call. A handle no longer known is skipped.
void CGridWidget::FlushFrames()
{
    for (uint32_t handle : m_sink->TakeDirty())
    {
        const int i = m_state.grid.IndexOf(handle);
        tagPaneWindow* pane = WindowOf(handle);
        if (i < 0 || !pane)
            continue;
        // An arriving frame ends the idle state, also for a pane that is not shown at the moment.
        m_state.grid.Pane(i).idle = false;
        // A new picture changes the inside only; the frame line stays.
        if (m_state.grid.IsShown(i))
            pane->widget->update(VideoRect(pane->widget->rect()));
    }
}

void CGridWidget::PaintPane(HWND hPane, QPainter& painter)
{
    const int i = m_state.grid.IndexOf(hPane.Value());
    tagPaneWindow* pane = WindowOf(hPane.Value());
    if (i < 0 || !pane)
        return;
    const QWidget* widget = pane->widget;
    const tagPaneState& state = m_state.grid.Pane(i);
    tagPanePaint paint;
    paint.area = widget->rect();
    paint.dirty = pane->widget->PaintRect();
    // With one pane visible there is nothing to tell apart, so the mark is left out.
    paint.current = i == m_state.grid.Current() && m_state.grid.Count() > 1 && !m_state.grid.IsFullPane();
    if (!state.idle)
        paint.frame = pane->surface->Frame();
    tagPaneRect band;
    // The band is clamped to the pane it was started in, so its top left corner is enough to find
    // the one pane that draws it.
    if (m_mouse.RubberBand(&band) && m_state.grid.PaneAt(band.x, band.y, width(), height()) == i)
    {
        paint.rubberBand = true;
        paint.band = QRect(widget->mapFrom(this, QPoint(band.x, band.y)), QSize(band.width, band.height));
    }
    ::PaintPane(painter, m_state, state, paint);
}

void CGridWidget::PaneMouse(CPaneWidget* widget, QMouseEvent* event)
{
    // Qt keeps sending moves to the widget that was pressed, even with the pointer over another
    // pane; grid coordinates let the drop target be found.
    const QPoint at = widget->mapTo(this, event->position().toPoint());
    const tagMarletClient client = Client();
    tagMarletChange change;
    std::vector<tagMarletEvent> events;
    const CGridMouse::tagInput in{m_state, client, change, events};
    const EMouseButton button = event->button() == Qt::RightButton ? EMouseButton::Right : EMouseButton::Left;
    // Other buttons would pass as Left above; this keeps them from starting or ending a gesture.
    const bool known = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (known)
            m_mouse.Press(in, button, at.x(), at.y(), event->type() == QEvent::MouseButtonDblClick);
        break;
    case QEvent::MouseMove:
        m_mouse.Move(in, at.x(), at.y(), Keys(event));
        break;
    case QEvent::MouseButtonRelease:
        if (known)
            m_mouse.Release(in, button, at.x(), at.y());
        break;
    default:
        break;
    }
    // Only a change of state touches the timer: starting it on each move would begin the interval
    // anew, and a steadily moving pointer would hold back the repeat.
    if (m_mouse.HoldsPtz() != m_ptzRepeat.isActive())
    {
        if (m_mouse.HoldsPtz())
            m_ptzRepeat.start();
        else
            m_ptzRepeat.stop();
    }
    // The press made the rectangle's pane the current one. It is repainted while the band is
    // drawn, and once more at the release to take the band away.
    if (m_mouse.DrawsRect() || event->type() == QEvent::MouseButtonRelease)
        change.panes.push_back(m_state.grid.Current());
    Apply(change);
    Raise(events);
}

void CGridWidget::Raise(const std::vector<tagMarletEvent>& events)
{
    // A host may close the control from inside its handler: stop once it is gone.
    QPointer<CGridWidget> alive(this);
    for (const tagMarletEvent& e : events)
    {
        if (!alive || !m_events)
            return;
        // The handler may replace or clear the sink while it runs; the copy keeps the function
        // being called alive.
        const MarletEventSink sink = m_events;
        sink(e.id, e.args);
    }
}

void CGridWidget::resizeEvent(QResizeEvent*)
{
    Relayout();
}

void CGridWidget::showEvent(QShowEvent*)
{
    // Catches up for a grid that was sized before it had a window, when SyncPanes could not make
    // any panes.
    Relayout();
}
