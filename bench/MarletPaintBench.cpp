// Interface-thread cost of the video grid: 100 panes, each receiving a test frame
// 5 times a second from a worker thread (as the device service presents them),
// against its anchor: 100 plain Qt widgets in the same places, each drawing the
// latest of the same frames with QPainter. On both sides the worker copies and
// scales every frame to its pane, so the interface thread only repaints the
// panes that got one. Both windows stay shown; the two sides take turns of
// five seconds, only the side whose turn it is getting frames, and the
// interface thread's CPU time is summed per side. The first turn, in which
// both windows are shown and drawn whole, is a warm-up and not counted: a
// window's showing is paid once, the frames all the time.
// Prints each side's CPU per 200 ms frame period and their ratio (goal: the
// grid within 1.2x of the plain widgets).
//
//   MarletPaintBench [seconds per side] [width height]

#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/marlet/MarletCtrl.h"
#include "platform/marlet/MarletDispatch.h"
#include "platform/marlet/VideoSurface.h"
#include "platform/win/AppEntry.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WinApp.h"

namespace {

constexpr int kPanes = 100;
constexpr int kFramesPerSecond = 5;
constexpr UINT_PTR kTurnTimer = 1;
constexpr UINT kTurnMs = 5000;

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A test card: a colour per pane and a bar that moves with the frame number.
void Render(std::vector<uint32_t>& pixels, int width, int height, int pane, int frame)
{
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height),
                  0xFF000000u | static_cast<uint32_t>(pane * 2473 % 0xFFFFFF));
    const int bar = (frame * 7) % std::max(1, width);
    for (int y = 0; y < height; ++y)
        for (int x = bar; x < std::min(width, bar + 8); ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 0xFFFFFFFF;
}

// One pane of the anchor: keeps the latest frame and draws it.
class CPlainPane : public QWidget
{
public:
    explicit CPlainPane(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // Worker thread: the frame made opaque RGB32 and scaled to the pane, as the grid's panes take it.
    void Present(int width, int height, const uint32_t* pixels, int targetWidth, int targetHeight)
    {
        QImage frame(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            const uint32_t* from = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
            auto* to = reinterpret_cast<uint32_t*>(frame.scanLine(y));
            for (int x = 0; x < width; ++x)
                to[x] = from[x] | 0xFF000000u;
        }
        if (targetWidth != width || targetHeight != height)
            frame = frame.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_frame.swap(frame);
        }
        QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage frame;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            frame = m_frame;
        }
        QPainter painter(this);
        if (frame.isNull())
            painter.fillRect(rect(), Qt::black);
        else
            painter.drawImage(0, 0, frame);
    }

private:
    std::mutex m_lock;
    QImage m_frame;
};

struct tagPaneSpot
{
    uint32_t handle;
    int width;
    int height;
    CPlainPane* plain;
};

class CBenchApp;

// The grid's host window; its timer hands the turn to the other side.
class CBenchHost : public CWnd
{
public:
    CBenchApp* m_app = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

    void OnTimer(UINT_PTR);
};

BEGIN_MESSAGE_MAP(CBenchHost, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class CBenchApp : public CWinApp
{
public:
    int m_seconds = 20;
    int m_width = 1600;
    int m_height = 1000;

    BOOL InitInstance() override
    {
        m_host.m_app = this;
        if (!m_host.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, m_width, m_height, HWND(), HMENU()) ||
            !m_grid.Create(WS_VISIBLE, CRect(0, 0, m_width, m_height), &m_host, 1001))
            return FALSE;
        m_pMainWnd = &m_host;
        m_grid.InvokeHelper(kMethodSetCount, {CMarletArg::I4(kPanes)});
        m_plain = std::make_unique<QWidget>();
        m_plain->setGeometry(0, m_height, m_width, m_height);
        // Each plain pane takes the place and size of the grid's video area of its pane.
        for (int i = 0; i < kPanes; ++i) {
            tagPaneSpot spot{};
            spot.handle = static_cast<uint32_t>(m_grid.InvokeHelper(kMethodGetHandle, {CMarletArg::I4(i)}).Int());
            GetVideoSurfaceSize(spot.handle, &spot.width, &spot.height);
            CRect area;
            ::GetWindowRect(HWND::FromValue(spot.handle), &area);
            m_grid.ScreenToClient(&area);
            spot.plain = new CPlainPane(m_plain.get());
            spot.plain->setGeometry(area.left + 1, area.top + 1, spot.width, spot.height);
            m_spots.push_back(spot);
        }
        m_plain->show();
        m_worker = std::thread([this] { Present(); });
        m_host.SetTimer(kTurnTimer, kTurnMs);
        m_cpuMark = ThreadCpuSeconds();
        m_wallMark = std::chrono::steady_clock::now();
        return TRUE;
    }

    // Books the turn that ends to its side and gives the other side its turn.
    void NextTurn()
    {
        const double cpu = ThreadCpuSeconds();
        const auto wall = std::chrono::steady_clock::now();
        const int side = m_side.load();
        if (m_warm) {
            m_cpu[side] += cpu - m_cpuMark;
            m_wall[side] += std::chrono::duration<double>(wall - m_wallMark).count();
        }
        m_warm = true;
        if (m_wall[0] >= m_seconds && m_wall[1] >= m_seconds) {
            m_host.KillTimer(kTurnTimer);
            PostQuitMessage(0);
            return;
        }
        m_side = 1 - side;
        m_cpuMark = ThreadCpuSeconds();
        m_wallMark = std::chrono::steady_clock::now();
    }

    int ExitInstance() override
    {
        m_stop = true;
        if (m_worker.joinable())
            m_worker.join();
        double perPeriod[2] = {};
        for (int side = 0; side < 2; ++side)
            perPeriod[side] = m_wall[side] > 0 ? m_cpu[side] * 1000.0 / (m_wall[side] * kFramesPerSecond) : 0;
        std::printf("%d panes of about %dx%d at %d frames/s, %.1f s a side: %ld frames presented\n", kPanes,
                    m_width / 10, m_height / 10, kFramesPerSecond, m_wall[0], m_presented.load());
        std::printf("interface thread, video grid:   %.2f ms CPU per 200 ms frame period, busy %.1f%%\n",
                    perPeriod[0], m_wall[0] > 0 ? 100.0 * m_cpu[0] / m_wall[0] : 0);
        std::printf("interface thread, plain Qt:     %.2f ms CPU per 200 ms frame period, busy %.1f%%\n",
                    perPeriod[1], m_wall[1] > 0 ? 100.0 * m_cpu[1] / m_wall[1] : 0);
        double load[3] = {};
        if (FILE* file = std::fopen("/proc/loadavg", "r")) {
            if (std::fscanf(file, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
                load[0] = -1;
            std::fclose(file);
        }
        std::printf("ratio (video grid / plain Qt): %.2fx (goal: at most 1.2x), %u cores, load %.2f %.2f %.2f\n",
                    perPeriod[1] > 0 ? perPeriod[0] / perPeriod[1] : 0.0, std::thread::hardware_concurrency(),
                    load[0], load[1], load[2]);
        // The windows go while the application object of the layer still exists.
        m_plain.reset();
        m_pMainWnd = nullptr;
        m_host.DestroyWindow();
        return CWinApp::ExitInstance();
    }

private:
    void Present()
    {
        std::vector<uint32_t> pixels;
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; !m_stop; ++frame) {
            const bool plain = m_side.load() == 1;
            for (int i = 0; i < kPanes; ++i) {
                const tagPaneSpot& spot = m_spots[static_cast<size_t>(i)];
                if (spot.width <= 0 || spot.height <= 0)
                    continue;
                Render(pixels, spot.width, spot.height, i, frame);
                if (plain)
                    spot.plain->Present(spot.width, spot.height, pixels.data(), spot.width, spot.height);
                else if (!PresentVideoFrame(spot.handle, spot.width, spot.height, pixels.data()))
                    continue;
                ++m_presented;
            }
            next += std::chrono::milliseconds(1000 / kFramesPerSecond);
            std::this_thread::sleep_until(next);
        }
    }

    CBenchHost m_host;
    CMarletCtrl m_grid;
    std::unique_ptr<QWidget> m_plain;
    std::vector<tagPaneSpot> m_spots;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_presented{0};
    // Side 0 the video grid, side 1 the plain widgets.
    std::atomic<int> m_side{0};
    // Set once the warm-up turn has passed.
    bool m_warm = false;
    double m_cpu[2] = {};
    double m_wall[2] = {};
    double m_cpuMark = 0;
    std::chrono::steady_clock::time_point m_wallMark;
};

void CBenchHost::OnTimer(UINT_PTR)
{
    m_app->NextTurn();
}

CBenchApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc > 1)
        theApp.m_seconds = std::max(1, std::atoi(argv[1]));
    if (argc > 3) {
        theApp.m_width = std::max(100, std::atoi(argv[2]));
        theApp.m_height = std::max(100, std::atoi(argv[3]));
    }
    return AfxWinMain(argc, argv);
}
