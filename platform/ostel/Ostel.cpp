/*
 * Runs the start-up splash from one static record of picture, text and progress, which can be
 * filled before a window exists. ShowSplash needs a picture, creates the window and hands the
 * stored values to its widget; after that the setters update record and widget together.
 * CloseSplash resets the record except for the callback and the list of shown texts.
 */
#include "platform/ostel/Ostel.h"

#include <QGuiApplication>
#include <QScreen>

#include <memory>
#include <string>
#include <vector>

#include "platform/ostel/OstelTest.h"
#include "platform/ostel/detail/SplashState.h"
#include "platform/ostel/detail/SplashWnd.h"
#include "platform/ostel/detail/SplashWidget.h"
#include "platform/win/CodePage.h"
#include "platform/win/ControlFactory.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndAccess.h"

namespace {

constexpr const wchar_t* kSplashClass = L"KavoSplash";

struct tagSplash
{
    SplashMessageCallback callback = nullptr;
    QImage picture;
    QString text;
    int progress = 0;
    std::unique_ptr<CSplashWnd> window;
    std::vector<std::string> shown;
};

tagSplash& Splash()
{
    static tagSplash splash;
    return splash;
}

// The widget is looked up through the window handle each time, because a user's close destroys the
// window while the record still holds its CSplashWnd.
CSplashWidget* Widget()
{
    const tagSplash& s = Splash();
    return s.window ? dynamic_cast<CSplashWidget*>(kavo::win::WidgetOf(s.window->m_hWnd)) : nullptr;
}

BOOL CreateSplashWidget(CWnd* pWnd, const CREATESTRUCT&)
{
    kavo::win::SetCreatedWidget(pWnd, new CSplashWidget);
    return TRUE;
}

}  // namespace

CSplashWidget* CurrentSplashWidget()
{
    return Widget();
}

bool SplashCloseRequested()
{
    const SplashMessageCallback callback = Splash().callback;
    return !callback || callback() != 0;
}

void RegisterMessageCallback(SplashMessageCallback callback)
{
    Splash().callback = callback;
}

int SetSplashLogBmp(HBITMAP hBitmap, int, int)
{
    const QImage* bitmap = kavo::win::BitmapImage(hBitmap);
    if (!bitmap || bitmap->isNull())
        return -1;
    // A deep copy keeps the splash independent of what later happens to the caller's bitmap.
    Splash().picture = bitmap->copy();
    if (CSplashWidget* widget = Widget())
        widget->SetPicture(Splash().picture);
    return 0;
}

BOOL ShowSplash()
{
    tagSplash& s = Splash();
    if (s.picture.isNull())
        return FALSE;
    // A window object whose handle is gone, as after a user's close, is replaced; a live window is
    // reused.
    if (!s.window || !s.window->m_hWnd)
    {
        AfxRegisterControlClass(kSplashClass, CreateSplashWidget);
        auto window = std::make_unique<CSplashWnd>();
        if (!window->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kSplashClass, L"", WS_POPUP, 0, 0, s.picture.width(),
                              s.picture.height(), HWND(), HMENU()))
            return FALSE;
        s.window = std::move(window);
    }
    CSplashWidget* widget = Widget();
    if (!widget)
        return FALSE;
    widget->SetPicture(s.picture);
    widget->SetText(s.text);
    widget->SetProgress(s.progress);
    // On a 1920x1080 screen at the origin, a 300x200 splash moves to (959 - 149, 539 - 99) = (810,
    // 440).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        widget->move(screen->geometry().center() - widget->rect().center());
    s.window->ShowWindow(SW_SHOWNA);
    widget->repaint();
    return TRUE;
}

void SetSplashText(const char* text)
{
    tagSplash& s = Splash();
    s.text = QString::fromStdWString(kavo::ToWide(text ? text : ""));
    if (CSplashWidget* widget = Widget()) {
        widget->SetText(s.text);
        s.shown.emplace_back(text ? text : "");
    }
}

void SetSplashProgress(int advance)
{
    tagSplash& s = Splash();
    // The step is relative: 95 advanced by 10 stops at 100, and a negative step goes no lower than
    // 0.
    s.progress = std::clamp(s.progress + advance, 0, 100);
    if (CSplashWidget* widget = Widget())
        widget->SetProgress(s.progress);
}

void CloseSplash()
{
    tagSplash& s = Splash();
    // The window goes first, while the object that handles its messages still exists.
    if (s.window)
        s.window->DestroyWindow();
    s.window.reset();
    s.picture = QImage();
    s.text.clear();
    s.progress = 0;
}

std::vector<std::string> SplashTextsShown()
{
    return Splash().shown;
}

void ClearSplashTextsShown()
{
    Splash().shown.clear();
}

bool SplashIsUp()
{
    return Widget() != nullptr;
}

int SplashProgressShown()
{
    const CSplashWidget* widget = Widget();
    return widget ? widget->Progress() : 0;
}
