// Interface-thread cost of the video grid: 100 panes, each receiving a test frame
// 5 times a second from a worker thread (as the device service presents them).
// Reports the interface thread's CPU time per frame period (200 ms) and its busy
// share; the frames are copied and scaled on the worker, so the interface thread
// only repaints the panes that got a frame.
//
//   MarletPaintBench [seconds] [width height]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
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
constexpr UINT_PTR kEndTimer = 1;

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

// The host window; its timer ends the run.
class CBenchHost : public CWnd
{
protected:
    DECLARE_MESSAGE_MAP()

    void OnTimer(UINT_PTR)
    {
        KillTimer(kEndTimer);
        PostQuitMessage(0);
    }
};

BEGIN_MESSAGE_MAP(CBenchHost, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class CBenchApp : public CWinApp
{
public:
    int m_seconds = 10;
    int m_width = 1600;
    int m_height = 1000;

    BOOL InitInstance() override
    {
        if (!m_host.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, m_width, m_height, HWND(), HMENU()) ||
            !m_grid.Create(WS_VISIBLE, CRect(0, 0, m_width, m_height), &m_host, 1001))
            return FALSE;
        m_pMainWnd = &m_host;
        m_grid.InvokeHelper(kMethodSetCount, {CMarletArg::I4(kPanes)});
        for (int i = 0; i < kPanes; ++i)
            m_handles.push_back(static_cast<uint32_t>(m_grid.InvokeHelper(kMethodGetHandle, {CMarletArg::I4(i)}).Int()));
        m_worker = std::thread([this] { Present(); });
        m_host.SetTimer(kEndTimer, static_cast<UINT>(m_seconds * 1000));
        m_cpuStart = ThreadCpuSeconds();
        m_wallStart = std::chrono::steady_clock::now();
        return TRUE;
    }

    int ExitInstance() override
    {
        const double cpu = ThreadCpuSeconds() - m_cpuStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
        m_stop = true;
        if (m_worker.joinable())
            m_worker.join();
        const double periods = wall * kFramesPerSecond;
        std::printf("%d panes of about %dx%d at %d frames/s for %.1f s: %ld frames presented\n", kPanes,
                    m_width / 10, m_height / 10, kFramesPerSecond, wall, m_presented.load());
        std::printf("interface thread: %.2f ms CPU per 200 ms frame period, busy %.1f%%\n",
                    cpu * 1000.0 / periods, 100.0 * cpu / wall);
        // The windows go while the application object of the layer still exists.
        m_pMainWnd = nullptr;
        m_host.DestroyWindow();
        return CWinApp::ExitInstance();
    }

private:
    void Present()
    {
        std::vector<uint32_t> pixels;
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; !m_stop; ++frame)
        {
            for (int i = 0; i < kPanes; ++i)
            {
                const uint32_t handle = m_handles[static_cast<size_t>(i)];
                int w = 0, h = 0;
                if (!GetVideoSurfaceSize(handle, &w, &h) || w <= 0 || h <= 0)
                    continue;
                Render(pixels, w, h, i, frame);
                if (PresentVideoFrame(handle, w, h, pixels.data()))
                    ++m_presented;
            }
            next += std::chrono::milliseconds(1000 / kFramesPerSecond);
            std::this_thread::sleep_until(next);
        }
    }

    CBenchHost m_host;
    CMarletCtrl m_grid;
    std::vector<uint32_t> m_handles;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_presented{0};
    double m_cpuStart = 0;
    std::chrono::steady_clock::time_point m_wallStart;
};

CBenchApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc > 1)
        theApp.m_seconds = std::max(1, std::atoi(argv[1]));
    if (argc > 3)
    {
        theApp.m_width = std::max(100, std::atoi(argv[2]));
        theApp.m_height = std::max(100, std::atoi(argv[3]));
    }
    return AfxWinMain(argc, argv);
}
