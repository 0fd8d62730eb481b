// Loading a large map description into the map window: 200 maps (20 sites of
// one map and nine floors each) with 10,000 cameras on 625 recorders of 16
// channels. One load reads the file into the document and the map control and
// builds the map tree with its rights and icon states. The load whose map
// pictures are missing is set against the load with them (its anchor).

#include "bench/Ratios.h"
#include "core/context/CommonData.h"
#include "emap/PictureDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/win/AppEntry.h"
#include "testsupport/FakeDorvan.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// These five numbers belong together: 20 sites of 1 + 9 maps with 50 cameras each need 10,000
// channels, which is 625 times 16. Changing one alone leaves cameras without a recorder, or
// channels that no map shows.
constexpr int kSites = 20;
constexpr int kFloorsPerSite = 9;
constexpr int kCamerasPerMap = 50;
constexpr int kDevices = 625;
constexpr int kChannels = 16;

// Builds one department holding all recorders. The root doubles as the factory for every node, and
// each new node is cast to the interface whose fields are to be set; a failed cast ends the
// filling with what has been added so far.
void Fill(IFLXmlNode* root)
{
    auto* factory = dynamic_cast<IFLOrganization*>(root);
    IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
    auto* facet = dynamic_cast<IFLDepartment*>(department);
    if (facet == nullptr)
        return;
    facet->departmentId = 1;
    root->AddDepartment(0, department);
    int channelId = 1;
    for (int d = 0; d < kDevices; ++d) {
        IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
        auto* device = dynamic_cast<IFLDevice*>(node);
        if (device == nullptr)
            return;
        // MapXml writes the same five-digit form into its deviceid attributes, so the two formats
        // have to change together.
        std::snprintf(device->deviceId, sizeof(device->deviceId), "DEV%05d", d);
        std::snprintf(device->deviceName, sizeof(device->deviceName), "Recorder %05d", d);
        std::snprintf(device->deviceType, sizeof(device->deviceType), "DVR");
        device->rights.listed = 1;
        for (int n = 0; n < kChannels; ++n) {
            // Each channel gets its live view right, and the recorder is marked as listed above,
            // so the tree is built for a user who holds these rights throughout.
            device->rights.channelLiveView[n] = 1;
            IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
            auto* channel = dynamic_cast<IFLChannel*>(channelNode);
            if (channel == nullptr)
                return;
            // The number restarts at 0 on each recorder, while the id runs on from 1 to 10,000
            // over all of them.
            channel->channelNumber = n;
            channel->channelId = channelId++;
            std::snprintf(channel->channelName, sizeof(channel->channelName), "Camera %05d", channel->channelId);
            device->AddChannel(n, channelNode);
        }
        department->AddDevice(0, node);
    }
}

std::string MapXml()
{
    std::string xml = "<Maps imgRoot=\"m/\" url1=\"http://a/\" url2=\"http://b/\">\n";
    int camera = 0;
    int mapId = 1;
    // The camera count runs on across maps, so no channel is used twice. Camera 17, for example,
    // gets id 18, recorder DEV00001 and num 2 (num counts from 1, channelNumber from 0), and
    // stands at 140,20 in rows of ten.
    auto cameras = [&camera, &xml] {
        for (int c = 0; c < kCamerasPerMap; ++c, ++camera) {
            char line[256];
            std::snprintf(line, sizeof(line),
                          "<Camera id=\"%d\" type=\"1\" direction=\"0\" deviceid=\"DEV%05d\" pos=\"%d,%d\" num=\"%d\" "
                          "title=\"c\" deviceclass=\"DVR\"/>\n",
                          camera + 1, camera / kChannels, 20 * (c % 10), 20 * (c / 10), camera % kChannels + 1);
            xml += line;
        }
    };
    for (int s = 0; s < kSites; ++s) {
        xml += "<Map id=\"" + std::to_string(mapId) + "\" name=\"Site " + std::to_string(s) +
               "\" title=\"t\" image=\"s.png\" linkPos=\"0,0\">\n";
        ++mapId;
        // A site's own cameras come before its floors, which are nested inside the site's element.
        // Map ids follow the same order: site 1, floors 2 to 10, then site 11.
        cameras();
        for (int f = 0; f < kFloorsPerSite; ++f, ++mapId) {
            xml += "<Map id=\"" + std::to_string(mapId) + "\" name=\"Floor " + std::to_string(f) +
                   "\" title=\"t\" image=\"f.png\" linkPos=\"10,10\">\n";
            cameras();
            xml += "</Map>\n";
        }
        xml += "</Map>\n";
    }
    return xml + "</Maps>\n";
}

struct tagBenchWorld
{
    CFakeDorvan module;
    IDorvan* real = nullptr;
    CCommonData* context = nullptr;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "kavo_map_bench";
    CPictureDlg map;

    // Sets up everything a load reads before the window is created: the organisation from the fake
    // module, then the map file, then the program folder.
    tagBenchWorld()
    {
        tagDorvanSettings settings;
        settings.manualSteps = true;
        DorvanSetSettings(settings);
        DorvanUseWorld(std::make_shared<CSimWorld>());
        tagContextParts parts;
        // The inner function reads m_dorvan each time it is called, so the directory sees the fake
        // module although that is put in place only after the context exists.
        parts.createDirectory = [](CCommonData& c) {
            return std::make_unique<COrganizationDirectory>([&c] { return c.m_dorvan; });
        };
        CCommonData::SetParts(parts);
        context = CCommonData::GetInstance();
        real = context->m_dorvan;
        context->m_dorvan = &module;
        // Has to be set before Reload, which is to find the filled organisation.
        module.fill = Fill;
        GetOrgDirectory(context)->Reload();
        std::filesystem::create_directories(folder / "picture");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // any load opens it.
        std::ofstream(folder / "picture" / "map.xml") << MapXml();
        context->m_programFolder = CString((folder.wstring() + L"/").c_str());
        map.Create(CPictureDlg::IDD, nullptr);
    }
    // The window goes first, while context and module still exist. The context then gets its own
    // service pointer back before it is deleted, so it does not end holding the address of a
    // member of this object.
    ~tagBenchWorld()
    {
        map.DestroyWindow();
        context->m_dorvan = real;
        CCommonData::DeleteInstance();
        std::filesystem::remove_all(folder);
    }
};

// Lets the benchmark functions, which receive only their state, reach the world; main owns it and
// sets this pointer just for the run.
tagBenchWorld* g_world = nullptr;

// An 8 x 8 PNG picture.
constexpr unsigned char kPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x02, 0x00, 0x00, 0x00, 0x4b, 0x6d, 0x29, 0xdc, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x70, 0x68, 0x70, 0xc0, 0x8a, 0x18, 0x86, 0x96, 0x04, 0x00, 0x02, 0x3f, 0x40,
    0x01, 0xe0, 0x75, 0x86, 0xad, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Two files serve all 200 maps, as every site names s.png and every floor f.png. Removing a file
// that is not there is no error, so the first run without pictures needs no preparation.
void SetPictures(bool present)
{
    for (const char* name : {"s.png", "f.png"}) {
        const std::filesystem::path file = g_world->folder / "picture" / name;
        if (present)
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(kPicture), static_cast<std::streamsize>(sizeof(kPicture)));
        else
            std::filesystem::remove(file);
    }
}

void LoadMaps(benchmark::State& state, bool pictures)
{
    CPictureDlg& map = g_world->map;
    // Done ahead of the loop, so writing or removing the files is not timed, and each benchmark
    // sets its own state whatever ran before it.
    SetPictures(pictures);
    for (auto _ : state) {
        // Cleared before every call, so that no pass starts with the mark of an earlier load.
        map.m_bMapsLoaded = 0;
        map.LoadMaps();
    }
    // The tree size after the last load, reported so that the runs with and without pictures can
    // be compared.
    state.counters["items"] = map.GetTree().GetCount();
}

void BM_LoadMapsMissingPictures(benchmark::State& state)
{
    LoadMaps(state, false);
}
// The fixed count replaces the library's own search for a number of passes, so both benchmarks
// time three loads.
BENCHMARK(BM_LoadMapsMissingPictures)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadMapsWithPictures(benchmark::State& state)
{
    LoadMaps(state, true);
}
BENCHMARK(BM_LoadMapsWithPictures)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        // The world lives inside this function, so its window is created and destroyed while the
        // window environment is still running.
        auto world = std::make_unique<tagBenchWorld>();
        g_world = world.get();
        // The names have to match the registered functions; the second of the pair is the anchor.
        const int result = benchratios::RunWithRatios(count, args,
                                                      {{"BM_LoadMapsMissingPictures", "BM_LoadMapsWithPictures"}});
        g_world = nullptr;
        return result;
    });
}
