// Every XML reader of the program given a document nested 100,000 levels deep:
// TinyXML's parser recurses once per level and would overflow the stack, so
// each reader refuses it through the layer's entry and takes its usual error
// road. The file is left as it was. The nesting comes plain and behind a
// declaration that TinyXML ends at its first '>'.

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

// Both are built once, before main runs, and shared by every case. The newline after the
// declaration is where the test cuts its trace label.
const std::string kDeepDocuments[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kavo::test::NestedXml(kDepth),
    "<?xml version=\"1.0\">\n" + kavo::test::NestedXml(kDepth),
};

using Text = const std::string&;

struct ReaderCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    // True when the reader refused the file at path (or its text).
    std::function<bool(Text path, Text text)> refuses;
};

// Each row turns its reader's own failure sign, be it a null pointer, an empty optional or an
// error code, into true. It uses the path or the text, whichever the reader takes.
const ReaderCase kReaders[] = {
    {"RecordPlans", [](Text path, Text) { return LoadRecordPlanFile(path.c_str()) == nullptr; }},
    {"AlarmRecordPlans", [](Text path, Text) { return LoadAlarmRecordPlanFile(path.c_str()) == nullptr; }},
    {"LogRetentionSetting",
     [](Text path, Text) { return !ReadLogSetting(CString(kavo::ToWide(path).c_str())).has_value(); }},
    {"VmsSchemeList",
     [](Text path, Text) {
         // The store is new, so an empty list afterwards means the refused document left no scheme
         // behind.
         CVmsSchemeStore store;
         return !store.LoadVmsSchemes(CString(kavo::ToWide(path).c_str())) && store.m_VmsList.empty();
     }},
    {"VmsPlan",
     [](Text path, Text) {
         // The call's own result is not looked at: the sign of refusal is that a new store still
         // has an empty tour map.
         CVmsSchemeStore store;
         store.LoadVmsPlan(CString(kavo::ToWide(path).c_str()), "10.0.0.1");
         return store.m_VmsTourMap.empty();
     }},
    {"MonitorScheme",
     [](Text path, Text) {
         CMonitorScheme scheme;
         return scheme.LoadFile(path.c_str()) == MONITORSCHEME_FILE_FAILED;
     }},
    {"Favourites", [](Text path, Text) { return XMLHistoryFile().LoadFile(path.c_str()) == XMLHISTORY_FILE_FAILED; }},
    {"Maps", [](Text path, Text) { return XMLMaps().LoadFile(path.c_str()) == MAPS_LOAD_FAILED; }},
    {"TvWallListFile",
     [](Text path, Text) { return XMLTvWallList().LoadFile(path.c_str()) == TVWALLLIST_LOAD_FAILED; }},
    {"TvWallListText",
     [](Text, Text text) { return XMLTvWallList().Parse(text.c_str()) == TVWALLLIST_LOAD_FAILED; }},
    {"AlarmConfiguration",
     [](Text path, Text) { return CAlarmXmlFile().LoadFile(path.c_str()) == kAlarmXmlFileFailed; }},
    {"TunnelMessage", [](Text, Text text) { return GetTunnelCmdType(text.c_str()) == 0; }},
    {"Cruises",
     [](Text, Text text) { return CCruiseConfig().LoadXml(text.c_str()) == CCruiseConfig::kErrParse; }},
    {"World",
     [](Text path, Text) {
         // The message has to speak of nesting, so a load that fails for another reason does not
         // pass as a refusal.
         CSimWorld world;
         std::string error;
         return !world.Load(path, &error) && error.find("nested") != std::string::npos;
     }},
    {"VmsTour", [](Text, Text text) { return !ParseTolbexTour(text, nullptr).has_value(); }},
    {"MapControl",
     [](Text path, Text) {
         std::map<int, tagQuindoMap> maps;
         return !ReadQuindoMaps(path, maps, nullptr) && maps.empty();
     }},
};

class DeepXml : public ::testing::TestWithParam<ReaderCase>
{};

// A reader that did recurse would bring down the whole test process instead of failing one
// expectation.
TEST_P(DeepXml, IsRefusedAndLeftAsItWas)
{
    for (const std::string& document : kDeepDocuments) {
        SCOPED_TRACE(document.substr(0, document.find('\n')));
        CTempFolder folder;
        const std::string path = (folder.Path() / "deep.xml").string();
        {
            // Binary mode keeps each newline one byte on Windows, so the later comparison is
            // exact. The inner block closes the stream, which writes out the rest before the
            // reader opens the file.
            std::ofstream out(path, std::ios::binary);
            out << document;
        }
        EXPECT_TRUE(GetParam().refuses(path, document));
        std::ifstream in(path, std::ios::binary);
        // A file that was deleted or emptied reads as an empty string and fails here just as a
        // rewritten one does.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), document);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, DeepXml, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

} // namespace
