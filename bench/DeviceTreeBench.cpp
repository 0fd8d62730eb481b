// Filling the device tree from a large organisation: 10,000 devices of 16
// channels in 100 departments. A first fill, a refill in place (the reload
// after an organisation change) and the refresh of one device after its
// state changed, which must touch its item only.

#include "core/context/CommonData.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "testsupport/FakeDorvan.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/win/AppEntry.h"
#include "platform/win/CommCtrl.h"

#include <benchmark/benchmark.h>


#include <cstdio>
#include <memory>

namespace {

constexpr int kDepartments = 100;
constexpr int kDevicesPerDepartment = 100;
constexpr int kChannels = 16;

void Fill(IFLXmlNode* root)
{
    auto* factory = dynamic_cast<IFLOrganization*>(root);
    int channelId = 1;
    for (int d = 0; d < kDepartments; ++d) {
        IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
        auto* facet = dynamic_cast<IFLDepartment*>(department);
        if (facet == nullptr)
            return;
        facet->departmentId = d + 1;
        std::snprintf(facet->departmentName, sizeof(facet->departmentName), "Department %03d", d);
        root->AddDepartment(0, department);
        for (int v = 0; v < kDevicesPerDepartment; ++v) {
            IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
            auto* device = dynamic_cast<IFLDevice*>(node);
            if (device == nullptr)
                return;
            std::snprintf(device->deviceId, sizeof(device->deviceId), "DEV%05d", d * kDevicesPerDepartment + v);
            std::snprintf(device->deviceName, sizeof(device->deviceName), "Recorder %05d", d * 100 + v);
            std::snprintf(device->deviceType, sizeof(device->deviceType), "DVR");
            device->rights.listed = device->rights.liveViewRight = 1;
            for (int n = 0; n < kChannels; ++n) {
                device->rights.channelLiveView[n] = 1;
                IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
                auto* channel = dynamic_cast<IFLChannel*>(channelNode);
                if (channel == nullptr)
                    return;
                channel->channelNumber = n;
                channel->channelId = channelId++;
                std::snprintf(channel->channelName, sizeof(channel->channelName), "Camera %02d", n + 1);
                device->AddChannel(n, channelNode);
            }
            department->AddDevice(0, node);
        }
    }
}

struct tagBenchWorld
{
    CFakeDorvan module;
    std::unique_ptr<CCommonData> context;
    IDorvan* real = nullptr;
    CWnd parent;
    CMyTreeCtrl tree;

    tagBenchWorld()
    {
        tagDorvanSettings settings;
        settings.manualSteps = true;
        DorvanSetSettings(settings);
        DorvanUseWorld(std::make_shared<CSimWorld>());
        tagContextParts parts;
        parts.createDirectory = [](CCommonData& c) {
            return std::make_unique<COrganizationDirectory>([&c] { return c.m_dorvan; });
        };
        context = std::make_unique<CCommonData>(parts);
        real = context->m_dorvan;
        context->m_dorvan = &module;
        module.fill = Fill;
        GetOrgDirectory(context.get())->Reload();
        parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP, CRect(0, 0, 300, 800), nullptr, 0);
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, CRect(0, 0, 200, 780), &parent, 1004);
    }
    ~tagBenchWorld()
    {
        tree.DestroyWindow();
        parent.DestroyWindow();
        context->m_dorvan = real;
    }

    void FillTree()
    {
        tree.ClearItemIndex();
        GetTreeFillSettings() = TreeFillSettings{&tree, TREE_MODE_LIVE, 4, 5, -1, -1};
        FillDeviceTree();
    }
};

// Made in main and gone before the application object, as the windows need it.
tagBenchWorld* g_world = nullptr;

tagBenchWorld& World()
{
    return *g_world;
}

void BM_FirstFill(benchmark::State& state)
{
    tagBenchWorld& world = World();
    for (auto _ : state) {
        state.PauseTiming();
        world.tree.DeleteAllItems();
        state.ResumeTiming();
        world.FillTree();
    }
    state.counters["items"] = world.tree.GetCount();
}
BENCHMARK(BM_FirstFill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefillInPlace(benchmark::State& state)
{
    tagBenchWorld& world = World();
    world.FillTree();
    for (auto _ : state)
        world.FillTree();
}
BENCHMARK(BM_RefillInPlace)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshOneDevice(benchmark::State& state)
{
    tagBenchWorld& world = World();
    if (world.tree.GetCount() == 0)
        world.FillTree();
    for (auto _ : state)
        RefreshDeviceTreeItem(TREE_MODE_LIVE, 4, 5, &world.tree, "DEV05000");
}
BENCHMARK(BM_RefreshOneDevice)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        benchmark::Initialize(&count, args);
        {
            auto world = std::make_unique<tagBenchWorld>();
            g_world = world.get();
            benchmark::RunSpecifiedBenchmarks();
            g_world = nullptr;
        }
        benchmark::Shutdown();
        return 0;
    });
}
