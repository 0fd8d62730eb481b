// Decode rate of the player module's stand-in on the recordings the
// simulated platform writes (352 x 288 MPEG-4 at 2 frames a second): one
// port alone and four ports at once, each decoding a two-minute file as fast
// as it can (the clock is moved past the end), in frames per second.

#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/win/AppEntry.h"
#include "platform/win/Clock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Opens the requested number of ports on one shared recording, starts them, moves a frozen clock
// past the recording's end and polls until each port has decoded the file's whole frame count.
// Only the span from before the first StartPlay to the last port's finish is reported through
// SetIterationTime. The recording is made by the first call of Recording, ahead of that span, and
// main removes it once the benchmarks are done.
constexpr int64_t kSeconds = 120;

const std::string& Recording()
{
    // The static initialiser writes the file once, and later calls return the same path. The
    // process id in the name keeps two runs at the same time from sharing a file.
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / ("player_bench_" + std::to_string(getpid()) + ".ts")).string();
        tagRecordingOrder order{"Gate", "Door", 1774742400, 1774742400 + kSeconds, "dahua"};
        std::string error;
        if (!WriteRecordingFile(order, file, &error))
            std::fprintf(stderr, "%s\n", error.c_str());
        return file;
    }();
    return path;
}

void DecodeAll(benchmark::State& state)
{
    const int ports = static_cast<int>(state.range(0));
    kavo::CFrozenClock clock;
    CKavoMPlayer* player = CKavoMPlayer::Instance(true);
    int64_t frames = 0;
    for (auto _ : state) {
        std::vector<int> open;
        for (int i = 0; i < ports; ++i) {
            const int port = player->CreateKavoDChannel(KAVOPLAY_DEV_DAHUA, nullptr, nullptr, 0);
            player->OpenFile(port, Recording().c_str(), nullptr, nullptr, nullptr, nullptr);
            open.push_back(port);
        }
        // All ports play the same file, so the first port's total serves for each of them.
        const int64_t total = player->GetFileTotalFrames(open.front());
        const auto start = std::chrono::steady_clock::now();
        for (int port : open)
            player->StartPlay(port, HWND());
        // This is (120 + 10) * 1000 = 130,000 ms, ten seconds beyond the end of the file.
        kavo::CClock::Advance(static_cast<ULONGLONG>(kSeconds + 10) * 1000);
        // Waiting port by port is enough: a port that finished earlier passes its loop at once, so
        // the measured span ends with the slowest one.
        for (int port : open) {
            while (player->GetDecodedFrames(port) < total)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        frames += total * ports;
        for (int port : open)
            player->DelKavoDChannel(port);
    }
    // With UseManualTime the rate divides by the reported spans, not by the whole loop.
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    CKavoMPlayer::unInstance();
}

BENCHMARK(DecodeAll)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        benchmark::Initialize(&count, args);
        benchmark::RunSpecifiedBenchmarks();
        std::filesystem::remove(Recording());
        return 0;
    });
}
