#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/marlet/GridMouse.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/marlet/MarletDispatch.h"

class CFrameSink;
class CPaneSurface;
class CPaneWidget;
class CPaneWnd;
class QMouseEvent;

// The widget of a video-window control: holds the panes' state, makes one child
// window per pane, applies the methods, turns the mouse into events and repaints
// the panes that got new frames.
class CGridWidget : public QWidget
{
public:
    CGridWidget();
    ~CGridWidget() override;

    // The control's widget behind a window, or nullptr.
    static CGridWidget* FromHandle(HWND hWnd);

    std::optional<CMarletArg> Invoke(int dispId, const CMarletArgs& args);
    void SetEventSink(MarletEventSink sink) { m_events = std::move(sink); }
    const tagMarletState& State() const { return m_state; }

    // From the panes' windows and widgets.
    void PaintPane(HWND pane, QPainter& painter);
    void PaneMouse(CPaneWidget* pane, QMouseEvent* event);

    // Interface thread: repaints the panes that got frames (queued by the frame sink).
    void FlushFrames();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct tagPaneWindow
    {
        std::unique_ptr<CPaneWnd> wnd;
        CPaneWidget* widget = nullptr;
        std::shared_ptr<CPaneSurface> surface;
    };

    // Makes the pane windows the state lacks and removes those it no longer has; true when any changed.
    bool SyncPanes();
    void Relayout();
    void Apply(const tagMarletChange& change);
    void Raise(const std::vector<tagMarletEvent>& events);
    tagMarletClient Client() const;
    tagPaneWindow* WindowOf(uint32_t handle);

    tagMarletState m_state;
    CGridMouse m_mouse;
    std::map<uint32_t, tagPaneWindow> m_panes;
    std::shared_ptr<CFrameSink> m_sink;
    QTimer m_ptzRepeat;
    MarletEventSink m_events;
    bool m_syncing = false;
};

// The creators of the control's and the panes' window classes.
void RegisterMarletClasses();
