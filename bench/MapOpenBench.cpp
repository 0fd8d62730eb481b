// Opening the electronic map window on a map of 500 and of 5,000 camera icons
// (recorders of 16 channels, every channel on the one map), logged in to the
// stand-in device service on that world: the bottom bar's map command as the
// interface thread runs it (the map description read, the control's icons,
// the map tree with its rights, icon states and alarm states, the window
// shown) and the window drawn once whole; the window is quit again between
// two openings. bench/map_open.sh times the same opening on the running
// program; goal there: under 200 ms at 5,000 icons.
//
// The anchor, BM_MapAnchor, does the same work with the least machinery: the
// same map description parsed by the document reader and, per icon, its
// channel looked up in the organisation, one tree item inserted with its text,
// the six alarm states asked of the device service, and its shape drawn with
// QPainter on a picture of the map control's size.

#include "bench/Ratios.h"
#include "core/context/CommonData.h"
#include "emap/PictureDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"
#include "platform/win/AppEntry.h"
#include "platform/win/CodePage.h"
#include "platform/win/TreeCtrl.h"
#include "platform/win/detail/WndAccess.h"
#include "testsupport/TestContext.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kChannels = 16;

std::string MapXml(int icons)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Maps imgRoot=\"m/\" url1=\"http://a/\" url2=\"http://b/\">\n"
                      "<Map id=\"1\" name=\"Site\" title=\"Site\" image=\"site.png\" linkPos=\"0,0\">\n";
    for (int i = 0; i < icons; ++i) {
        char line[256];
        std::snprintf(line, sizeof(line),
                      "<Camera id=\"%d\" type=\"1\" direction=\"0\" deviceid=\"G%d\" pos=\"%d,%d\" num=\"%d\" "
                      "title=\"c\" deviceclass=\"DVR\"/>\n",
                      i + 1, i / kChannels + 1, 10 + 12 * (i % 100), 10 + 12 * (i / 100), i % kChannels + 1);
        xml += line;
    }
    return xml + "</Map>\n</Maps>\n";
}

// A program folder with the map description, the context logged in to a
// world whose channels the map's icons name, and the map window.
struct tagMapWorld
{
    CTestContext context;
    std::filesystem::path folder;
    CPictureDlg map;

    explicit tagMapWorld(int icons)
    {
        auto world = std::make_shared<CSimWorld>();
        tagSimWorldShape shape;
        shape.departments = 1;
        shape.devices = (icons + kChannels - 1) / kChannels;
        shape.channelsPerDevice = kChannels;
        shape.alarmInputsPerDevice = 0;
        GenerateWorld(*world, shape);
        context = CTestContextBuilder().World(world).Directory().Build();
        folder = std::filesystem::temp_directory_path() / ("kavo_map_open_" + std::to_string(icons));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "picture");
        std::ofstream(folder / "picture" / "map.xml", std::ios::binary) << MapXml(icons);
        // The map's picture, as the platform's download leaves it.
        QImage plan(1000, 700, QImage::Format_RGB32);
        plan.fill(QColor(0xe8, 0xe4, 0xd8));
        plan.save(QString::fromStdString((folder / "picture" / "site.png").string()));
        context->m_programFolder = CString((folder.wstring() + L"/").c_str());
        SendAdminLogin(*context);
        DorvanRunPending(StandIn(*context));
        GetOrgDirectory(context.get())->Reload();
        map.Create(CPictureDlg::IDD, nullptr);
    }
    ~tagMapWorld()
    {
        map.DestroyWindow();
        context.reset();
        std::filesystem::remove_all(folder);
    }
};

void BM_OpenMap(benchmark::State& state)
{
    tagMapWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        world.map.ShowMap();
        benchmark::DoNotOptimize(kavo::win::WidgetOf(&world.map.GetMapCtrl())->grab());
        state.PauseTiming();
        if (world.map.GetTree().GetCount() != static_cast<UINT>(state.range(0) + 1))
            state.SkipWithError("icons missing from the tree");
        world.map.SendMessage(WM_COMMAND, IDC_MAP_QUIT);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenMap)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_MapAnchor(benchmark::State& state)
{
    tagMapWorld world(static_cast<int>(state.range(0)));
    COrganizationDirectory* directory = GetOrgDirectory(world.context.get());
    IDorvan* dorvan = world.context->m_dorvan;
    CTreeCtrl tree;
    tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 400), &world.map, 4711);
    const std::string file = (world.folder / "picture" / "map.xml").string();
    CRect place;
    world.map.GetMapCtrl().GetClientRect(&place);
    QImage picture(std::max(1, place.Width()), std::max(1, place.Height()), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(QColor(0x2e, 0xa0, 0x43));
        XMLMaps maps;
        maps.LoadFile(file.c_str());
        const HTREEITEM root = tree.InsertItem(L"Site");
        for (const auto& [id, image] : maps.Maps())
            for (const auto& [key, camera] : image->Cameras()) {
                CFLChannel* channel = directory->FindChannelById(std::atoi(camera->id));
                tree.InsertItem(channel ? CString(kavo::ToWide(channel->channelName).c_str()) : CString(), root);
                int x = 0, y = 0;
                std::sscanf(camera->pos, "%d,%d", &x, &y);
                painter.drawEllipse(QRect(x % picture.width(), y % picture.height(), 18, 18));
                for (int kind = 1; kind <= 6; ++kind) {
                    char active = 0;
                    dorvan->GetChannelAlarmState(camera->deviceid, channel ? channel->channelNumber : 0, kind,
                                                 &active, 1);
                }
            }
        painter.end();
        state.PauseTiming();
        if (tree.GetCount() != static_cast<UINT>(state.range(0) + 1))
            state.SkipWithError("icons missing from the tree");
        tree.DeleteAllItems();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MapAnchor)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        return benchratios::RunWithRatios(count, args, {{"BM_OpenMap", "BM_MapAnchor"}});
    });
}
