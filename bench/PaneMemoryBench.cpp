// Memory of 64 playing panes over time: the stand-in device service, logged in
// to a world of four recorders of 16 channels, plays every channel in a pane
// of a 64-pane video grid (its test card drawn and presented 25 times a
// second), and the interface thread repaints the panes as the frames come.
// The process's resident memory and the allocator's bytes in use are sampled
// every five seconds; the anchor is the sample taken after a warm-up of ten
// seconds. Prints the samples, then the last sample and the largest against
// the anchor (goal: flat, both within 1.05x).
//
//   PaneMemoryBench [seconds (120)] [frames a second (25)]

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/marlet/MarletDispatch.h"
#include "platform/win/AppEntry.h"
#include "platform/win/LargePages.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WinApp.h"

namespace {

// Runs as a windowed application whose control flow hangs on one timer. InitInstance builds the
// grid, gives the device service its world and posts one login and one open request per pane. From
// then on each tick of the host window's timer reaches Sample, which records memory and, once
// enough time has been counted, posts the quit message. ExitInstance then reads the frame counts,
// deletes the service, prints the table and ratios and destroys the windows. The service has to be
// created after its world and settings are in place, and the grid has to have its panes before
// their handles are asked for.
constexpr int kPanes = 64;
constexpr int kChannels = 16;
constexpr UINT_PTR kSampleTimer = 1;
constexpr UINT kSampleMs = 5000;
// The anchor is the sample with index kWarmUpSamples - 1: two samples of 5 s put it at 10 s.
constexpr int kWarmUpSamples = 2;

struct tagSample
{
    int second;
    long residentKb;
    double heapMb;
};

// Scans the process status line by line until the VmRSS line parses. The result stays -1 if the
// file can't be opened or holds no such line.
long ResidentKb()
{
    long kb = -1;
    if (FILE* file = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof(line), file))
            if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
                break;
        std::fclose(file);
    }
    return kb;
}

// Counts only open-video events with result 0. The user pointer must be the atomic counter
// registered with SetMsgCallback, since it is cast without a check.
void OnEvent(const tagLogicMsg* event, void* user)
{
    if (event && event->code == DORVAN_OPEN_VIDEO && event->result == 0)
        ++*static_cast<std::atomic<int>*>(user);
}

class CBenchApp;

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
    int m_seconds = 120;
    int m_frameRate = 25;

    BOOL InitInstance() override
    {
        // Set before the window and its timer exist, because OnTimer uses the pointer without a
        // null check.
        m_host.m_app = this;
        if (!m_host.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 1000, HWND(), HMENU()) ||
            !m_grid.Create(WS_VISIBLE, CRect(0, 0, 1600, 1000), &m_host, 1001))
            return FALSE;
        m_pMainWnd = &m_host;
        m_grid.InvokeHelper(kMethodSetCount, {CMarletArg::I4(kPanes)});

        auto world = std::make_shared<CSimWorld>();
        tagSimWorldShape shape;
        shape.departments = 1;
        // 64 / 16 gives 4 devices. kPanes has to stay a multiple of kChannels, or the last panes
        // would ask for a device beyond those generated.
        shape.devices = kPanes / kChannels;
        shape.channelsPerDevice = kChannels;
        shape.alarmInputsPerDevice = 0;
        GenerateWorld(*world, shape);
        DorvanUseWorld(world);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        settings.frameRate = m_frameRate;
        DorvanSetSettings(settings);
        m_dorvan = CreateDorvan();
        m_dorvan->SetMsgCallback(&OnEvent, &m_opened);
        tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
        login.SetText(304, 768, "admin");
        login.SetText(310, 762, "admin");
        m_dorvan->PostRequest(&login);
        // Panes map to channels in order, 16 to a device, with device names counted from 1: pane 0
        // opens channel 0 of G1, pane 17 channel 1 of G2 and pane 63 channel 15 of G4.
        for (int i = 0; i < kPanes; ++i) {
            tagLogicMsg open = MakeLogicMsg(DORVAN_OPEN_VIDEO);
            open.SetInt(VideoField::kPriority, 1);
            open.SetInt(VideoField::kWindow, m_grid.InvokeHelper(kMethodGetHandle, {CMarletArg::I4(i)}).Int());
            open.SetInt(VideoField::kChannel, i % kChannels);
            char device[16];
            std::snprintf(device, sizeof(device), "G%d", i / kChannels + 1);
            open.SetDeviceId(device);
            m_dorvan->PostRequest(&open);
        }
        m_host.SetTimer(kSampleTimer, kSampleMs);
        return TRUE;
    }

    void Sample()
    {
        // Time is counted in ticks, not read from a clock, so a run ends on a multiple of 5 s: a
        // request for 17 s stops at the sample marked 20.
        m_elapsed += static_cast<int>(kSampleMs / 1000);
        m_samples.push_back({m_elapsed, ResidentKb(), static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0)});
        if (m_elapsed >= m_seconds) {
            m_host.KillTimer(kSampleTimer);
            PostQuitMessage(0);
        }
    }

    int ExitInstance() override
    {
        long frames = 0;
        // Counts are read while both the service and the pane handles still exist. The null test
        // covers a start that failed before the service was created.
        for (int i = 0; m_dorvan && i < kPanes; ++i)
            frames += DorvanFrameCount(m_dorvan,
                                       m_grid.InvokeHelper(kMethodGetHandle, {CMarletArg::I4(i)}).Int());
        if (m_dorvan) {
            DeleteDorvan(m_dorvan);
            m_dorvan = nullptr;
        }
        std::printf("%d panes playing (%d opened), %d frames a second each, %d s: %ld frames drawn\n", kPanes,
                    m_opened.load(), m_frameRate, m_elapsed, frames);
        std::printf("  second   resident MB   heap in use MB\n");
        for (const tagSample& s : m_samples)
            std::printf("  %6d   %11.1f   %14.1f\n", s.second, static_cast<double>(s.residentKb) / 1024.0, s.heapMb);
        // At least one sample must follow the anchor; the 15 s minimum set in main gives three, at
        // 5, 10 and 15 s.
        if (m_samples.size() > static_cast<size_t>(kWarmUpSamples)) {
            const tagSample& anchor = m_samples[kWarmUpSamples - 1];
            const tagSample& last = m_samples.back();
            long peakKb = 0;
            double peakHeap = 0;
            // Starts at the anchor itself, so the largest is never below the anchor. With 200 MB
            // at the anchor, a peak of 210 and 204 at the end, the resident line reads last 1.02x,
            // largest 1.05x.
            for (size_t i = kWarmUpSamples - 1; i < m_samples.size(); ++i) {
                peakKb = std::max(peakKb, m_samples[i].residentKb);
                peakHeap = std::max(peakHeap, m_samples[i].heapMb);
            }
            double load[3] = {};
            if (FILE* file = std::fopen("/proc/loadavg", "r")) {
                if (std::fscanf(file, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
                    load[0] = -1;
                std::fclose(file);
            }
            std::printf("Ratios against the sample at %d s (goal: flat, within 1.05x), %u cores, load %.2f %.2f %.2f:\n",
                        anchor.second, std::thread::hardware_concurrency(), load[0], load[1], load[2]);
            std::printf("  resident:     last %.2fx, largest %.2fx\n",
                        static_cast<double>(last.residentKb) / static_cast<double>(anchor.residentKb),
                        static_cast<double>(peakKb) / static_cast<double>(anchor.residentKb));
            std::printf("  heap in use:  last %.2fx, largest %.2fx\n", last.heapMb / anchor.heapMb,
                        peakHeap / anchor.heapMb);
        }
        // The windows go while the application object of the layer still exists.
        m_pMainWnd = nullptr;
        m_host.DestroyWindow();
        return CWinApp::ExitInstance();
    }

private:
    CBenchHost m_host;
    CMarletCtrl m_grid;
    // Owned here: created in InitInstance, deleted and set to null in ExitInstance.
    IDorvan* m_dorvan = nullptr;
    std::atomic<int> m_opened{0};
    std::vector<tagSample> m_samples;
    int m_elapsed = 0;
};

// Defined after CBenchApp because the call needs the complete class, which is only declared ahead
// of the host.
void CBenchHost::OnTimer(UINT_PTR)
{
    m_app->Sample();
}

CBenchApp theApp;

} // namespace

int main(int argc, char** argv)
{
    // The program's allocator settings: its memory is measured.
    AfxRestartWithLargePages(argv);
    // The last argument 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Text that is not a number gives 0 from atoi and so is raised to the minimum.
    if (argc > 1)
        theApp.m_seconds = std::max(15, std::atoi(argv[1]));
    if (argc > 2)
        theApp.m_frameRate = std::max(1, std::atoi(argv[2]));
    return AfxWinMain(argc, argv);
}
