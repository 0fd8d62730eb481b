// Every XML reader of the program given a document nested 100,000 levels deep:
// TinyXML's parser recurses once per level and would overflow the stack, so
// each reader refuses it through the layer's entry and takes its usual error
// road. The file is left as it was.

#include "alarm/engine/AlarmXmlFile.h"
#include "emap/XMLMaps.h"
#include "liveview/CruiseConfig.h"
#include "organisation/favourites/XMLHistoryFile.h"
#include "platform/dorvan/World.h"
#include "platform/quindo/QuindoState.h"
#include "platform/testing/NestedXml.h"
#include "platform/tolbex/TolbexTour.h"
#include "platform/win/CodePage.h"
#include "schemes/MonitorScheme.h"
#include "schemes/RecordPlanFile.h"
#include "shell/LogRetention.h"
#include "shell/tests/TempFolder.h"
#include "tvwall/TNLProtocolBase.h"
#include "tvwall/VmsSchemeStore.h"
#include "tvwall/XMLTvWallList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

constexpr int kDepth = 100000;

const std::string& DeepDocument()
{
    static const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kavo::test::NestedXml(kDepth);
    return text;
}

struct ReaderCase
{
    const char* name;
    // True when the reader refused the file (or text) at path.
    std::function<bool(const std::string& path)> refuses;
};

const ReaderCase kReaders[] = {
    {"RecordPlans", [](const std::string& path) { return LoadRecordPlanFile(path.c_str()) == nullptr; }},
    {"AlarmRecordPlans", [](const std::string& path) { return LoadAlarmRecordPlanFile(path.c_str()) == nullptr; }},
    {"LogRetentionSetting",
     [](const std::string& path) { return !ReadLogSetting(CString(kavo::ToWide(path).c_str())).has_value(); }},
    {"VmsSchemeList",
     [](const std::string& path) {
         CVmsSchemeStore store;
         return !store.LoadVmsSchemes(CString(kavo::ToWide(path).c_str())) && store.m_VmsList.empty();
     }},
    {"VmsPlan",
     [](const std::string& path) {
         CVmsSchemeStore store;
         store.LoadVmsPlan(CString(kavo::ToWide(path).c_str()), "10.0.0.1");
         return store.m_VmsTourMap.empty();
     }},
    {"MonitorScheme",
     [](const std::string& path) {
         CMonitorScheme scheme;
         return scheme.LoadFile(path.c_str()) == MONITORSCHEME_FILE_FAILED;
     }},
    {"Favourites", [](const std::string& path) { return XMLHistoryFile().LoadFile(path.c_str()) == XMLHISTORY_FILE_FAILED; }},
    {"Maps", [](const std::string& path) { return XMLMaps().LoadFile(path.c_str()) == MAPS_LOAD_FAILED; }},
    {"TvWallListFile",
     [](const std::string& path) { return XMLTvWallList().LoadFile(path.c_str()) == TVWALLLIST_LOAD_FAILED; }},
    {"TvWallListText",
     [](const std::string&) { return XMLTvWallList().Parse(DeepDocument().c_str()) == TVWALLLIST_LOAD_FAILED; }},
    {"AlarmConfiguration",
     [](const std::string& path) { return CAlarmXmlFile().LoadFile(path.c_str()) == kAlarmXmlFileFailed; }},
    {"TunnelMessage", [](const std::string&) { return GetTunnelCmdType(DeepDocument().c_str()) == 0; }},
    {"Cruises",
     [](const std::string&) { return CCruiseConfig().LoadXml(DeepDocument().c_str()) == CCruiseConfig::kErrParse; }},
    {"World",
     [](const std::string& path) {
         CSimWorld world;
         std::string error;
         return !world.Load(path, &error) && error.find("nested") != std::string::npos;
     }},
    {"VmsTour", [](const std::string&) { return !ParseTolbexTour(DeepDocument(), nullptr).has_value(); }},
    {"MapControl",
     [](const std::string& path) {
         std::map<int, tagQuindoMap> maps;
         return !ReadQuindoMaps(path, maps, nullptr) && maps.empty();
     }},
};

class DeepXml : public ::testing::TestWithParam<ReaderCase>
{};

TEST_P(DeepXml, IsRefusedAndLeftAsItWas)
{
    CTempFolder folder;
    const std::string path = (folder.Path() / "deep.xml").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << DeepDocument();
    }
    EXPECT_TRUE(GetParam().refuses(path));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), DeepDocument());
}

INSTANTIATE_TEST_SUITE_P(Readers, DeepXml, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

} // namespace
