#pragma once

// Private: the window table. Each window handle names one record holding the
// widget, the object bound to it and the Windows state Qt has no place for.
// Records are made and read on the interface thread; IsLive may be asked from
// any thread.

#include "platform/win/WinUser.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <string>
#include <vector>

class CWnd;
class QPainter;

namespace kavo::win::detail {

struct WndRecord
{
    HWND hwnd;
    CWnd* pWnd = nullptr;
    QPointer<QWidget> widget;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    HWND owner;
    std::wstring className;
    std::wstring text;
    HFONT font;
    HICON bigIcon;
    HICON smallIcon;
    HMENU menu;
    LONG_PTR userData = 0;
    COLORREF layeredKey = CLR_INVALID;
    BYTE layeredAlpha = 255;
    bool ownsObject = false;   // pWnd was made by the layer (a template's control) and is deleted with the window
    bool destroying = false;
    bool trackLeave = false;
    QPainter* painter = nullptr; // open while a paint is handled, made on first use
    bool inPaint = false;
    QImage layerImage;         // a colour-keyed window paints here first
    bool sizeSent = false;     // WM_SIZE / WM_MOVE were sent at least once
    QSize sentSize;
    QPoint sentPos;
    bool moving = false;       // dragged by its body (WM_NCLBUTTONDOWN on HTCAPTION)
    // Shown without activation on a platform that activates every window it
    // shows: the window that was active then, to be handed the activation back.
    QPointer<QWidget> activeBeforeShow;
    QPoint moveGrab;
};

// A new record with a fresh handle; the table owns it.
WndRecord* NewRecord();
// The record of a live window, or nullptr (interface thread).
WndRecord* Record(HWND hWnd);
WndRecord* RecordOf(const QWidget* widget);
// Sets the widget of a window (nullptr when the widget is gone).
void BindWidget(WndRecord* record, QWidget* widget);
// Whether a window exists (any thread).
bool IsLive(HWND hWnd);
// Marks a window as being destroyed, under the table's lock: IsLive reads the
// mark from worker threads that post to the window.
void MarkDestroying(WndRecord* record);
// Removes the record; the handle is never handed out again while the process runs.
void DeleteRecord(HWND hWnd);
// The part of a picture that is not the colour key (a layered window's shape).
QRegion ColourKeyMask(const QImage& image, COLORREF key);

// Live windows in creation order.
std::vector<HWND> AllWindows();

} // namespace kavo::win::detail
