// Filling the device tree from a large organisation: 1,000 and 10,000
// devices (the argument: 10 or 100 devices a department) of 16 channels in
// 100 departments. A first fill, a refill in place (the reload after an
// organisation change) and the refresh of one device after its state
// changed, which must touch its item only. The first fill has its anchor
// BM_ModelViewFill: the same items (170,100 at 10,000 devices; names and an
// icon each) put into a QStandardItemModel shown by a QTreeView; the refill in
// place has the first fill as its anchor (goal: within 1.5x). BM_ForgetItemNodes
// is the step a refill in slices does at once over the tree the last fill
// left (50 a department: the large login's 80,000 channels).

#include "bench/Ratios.h"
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

#include <QIcon>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTreeView>

#include <cstdio>
#include <memory>

namespace {

constexpr int kDepartments = 100;
constexpr int kChannels = 16;
// The benchmarks' argument: 10 or 100, for 1,000 or 10,000 devices.
int g_devicesPerDepartment = 100;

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
        for (int v = 0; v < g_devicesPerDepartment; ++v) {
            IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
            auto* device = dynamic_cast<IFLDevice*>(node);
            if (device == nullptr)
                return;
            std::snprintf(device->deviceId, sizeof(device->deviceId), "DEV%05d", d * g_devicesPerDepartment + v);
            std::snprintf(device->deviceName, sizeof(device->deviceName), "Recorder %05d", d * g_devicesPerDepartment + v);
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
    std::unique_ptr<CMyTreeCtrl> tree;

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
        NewTree();
    }
    ~tagBenchWorld()
    {
        tree->DestroyWindow();
        parent.DestroyWindow();
        context->m_dorvan = real;
    }

    // The organisation of the benchmark's size, in a tree that holds nothing yet.
    void UseSize(int devicesPerDepartment)
    {
        if (devicesPerDepartment == g_devicesPerDepartment && tree)
            return;
        g_devicesPerDepartment = devicesPerDepartment;
        NewTree();
        GetOrgDirectory(context.get())->Reload();
    }

    void NewTree()
    {
        if (tree)
            tree->DestroyWindow();
        tree = std::make_unique<CMyTreeCtrl>();
        tree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, CRect(0, 0, 200, 780), &parent, 1004);
    }

    void FillTree()
    {
        tree->ClearItemIndex();
        GetTreeFillSettings() = TreeFillSettings{tree.get(), TREE_MODE_LIVE, 4, 5, -1, -1};
        FillDeviceTree();
    }
};

// Made in main and gone before the application object, as the windows need it.
tagBenchWorld* g_world = nullptr;

tagBenchWorld& World()
{
    return *g_world;
}

// The tree emptied outside the timer. Its indexes keep their entries, as
// they do over any refill, which spares this anchor their allocation; a new
// tree control filled after a closed one of this size is slower still (the
// heap grows again into fresh pages).
void BM_FirstFill(benchmark::State& state)
{
    tagBenchWorld& world = World();
    world.UseSize(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        world.tree->DeleteAllItems();
        state.ResumeTiming();
        world.FillTree();
    }
    state.counters["items"] = world.tree->GetCount();
}
BENCHMARK(BM_FirstFill)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ModelViewFill(benchmark::State& state)
{
    QTreeView view;
    view.resize(200, 780);
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    const QIcon icon(picture);
    const int devicesPerDepartment = static_cast<int>(state.range(0));
    size_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<QStandardItemModel>();
        view.setModel(model.get());
        state.ResumeTiming();
        QStandardItem* root = model->invisibleRootItem();
        for (int d = 0; d < kDepartments; ++d) {
            char name[64];
            std::snprintf(name, sizeof(name), "Department %03d", d);
            auto* department = new QStandardItem(icon, QString::fromUtf8(name));
            for (int v = 0; v < devicesPerDepartment; ++v) {
                const int number = d * devicesPerDepartment + v;
                std::snprintf(name, sizeof(name), "Recorder %05d", number);
                auto* device = new QStandardItem(icon, QString::fromUtf8(name));
                device->setData(QVariant::fromValue<qulonglong>(static_cast<qulonglong>(number)), Qt::UserRole);
                QList<QStandardItem*> channels;
                channels.reserve(kChannels);
                for (int n = 0; n < kChannels; ++n) {
                    std::snprintf(name, sizeof(name), "Camera %02d", n + 1);
                    auto* channel = new QStandardItem(icon, QString::fromUtf8(name));
                    channel->setData(QVariant::fromValue<qulonglong>(static_cast<qulonglong>(n)), Qt::UserRole);
                    channels.append(channel);
                }
                device->appendRows(channels);
                department->appendRow(device);
            }
            root->appendRow(department);
        }
        items = static_cast<size_t>(kDepartments) * (1 + devicesPerDepartment * (1 + kChannels));
        state.PauseTiming();
        view.setModel(nullptr);
        model.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ModelViewFill)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefillInPlace(benchmark::State& state)
{
    tagBenchWorld& world = World();
    world.UseSize(static_cast<int>(state.range(0)));
    world.FillTree();
    for (auto _ : state)
        world.FillTree();
}
BENCHMARK(BM_RefillInPlace)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ForgetItemNodes(benchmark::State& state)
{
    tagBenchWorld& world = World();
    world.UseSize(static_cast<int>(state.range(0)));
    world.FillTree();
    for (auto _ : state)
        world.tree->ForgetItemNodes();
    state.counters["items"] = world.tree->GetCount();
    world.FillTree();
}
BENCHMARK(BM_ForgetItemNodes)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshOneDevice(benchmark::State& state)
{
    tagBenchWorld& world = World();
    world.UseSize(100);
    if (world.tree->GetCount() == 0)
        world.FillTree();
    for (auto _ : state)
        RefreshDeviceTreeItem(TREE_MODE_LIVE, 4, 5, world.tree.get(), "DEV05000");
}
BENCHMARK(BM_RefreshOneDevice)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        auto world = std::make_unique<tagBenchWorld>();
        g_world = world.get();
        const int result = benchratios::RunWithRatios(count, args, {{"BM_FirstFill", "BM_ModelViewFill"}, {"BM_RefillInPlace", "BM_FirstFill"}});
        g_world = nullptr;
        return result;
    });
}
