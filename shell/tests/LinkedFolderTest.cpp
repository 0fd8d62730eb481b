// A folder of the program that is a link to a folder outside the program
// folder is never written through. Each writer that keeps its files in one of
// the program's folders meets it as the program runs it (the map's
// description and picture downloaded at the login, a window recording and a
// snapshot by the device service, an alarm record line, a log line, a
// download, the history): it is refused as a failed write of its own, the
// user is told once which folder leads where, and the folder outside stays
// empty. A folder linked to another inside the program folder, and a folder
// the user chose outside it, are written as before.

#include "shell/DamagedFileNotice.h"
#include "shell/tests/LoginFixture.h"

#include "alarm/centre/AlarmRecordFile.h"
#include "core/logs/ErrorFile.h"
#include "emap/PictureDlg.h"
#include "liveview/PtzFiles.h"
#include "organisation/favourites/HistoryFileKeeper.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/ProgramFolder.h"
#include "playback/DownloadQueueCopy.h"
#include "shell/AppParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kMaps = R"(<Maps imgRoot="maps/" url1="http://127.0.0.1/" url2="http://127.0.0.2/">
  <Map id="1" name="Gate" title="Gate" image="gate.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="200,200" num="1" title="Gate 1" deviceclass="DVR"/>
  </Map>
</Maps>)";

class LinkedFolder : public LoginFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts;
        parts.createDirectory = &CreateOrganizationDirectory;
        parts.createRouter = &RoutingThatReloadsTheDirectory;
        parts.peerWindows = MakePeerWindows();
        return parts;
    }

    void SetUp() override
    {
        LoginFixture::SetUp();
        WriteSkin();
        DorvanWorld()->SetMapsXml(kMaps);
        kavo::SetProgramFolder(m_folder.Path());
        m_map = m_context->GetPeerWindows().Create(SLOT_PICTURE, nullptr);
        ASSERT_NE(m_map, nullptr);
        InstallDamagedFileNotice(m_runner.GetSafeHwnd());
        std::ofstream(m_elsewhere.Path() / "centre.hik", std::ios::binary) << std::string(4096, 'v');
    }

    void TearDown() override
    {
        InstallDamagedFileNotice(HWND());
        m_map.reset();
        kavo::SetProgramFolder({});
        LoginFixture::TearDown();
    }

public:
    using LoginFixture::Answer;

    // The stand-in itself: what is tested is how its writers meet a link.
    IDorvan* Dorvan() const { return StandIn(*m_context); }
    CString ProgramFolder() const { return m_folder.Folder(); }
    fs::path Elsewhere() const { return m_elsewhere.Path(); }

    void LogIn()
    {
        CLoginDlg dlg(m_app);
        ASSERT_EQ(RunDialog(dlg,
                            [&](CLoginDlg& d) {
                                d.GetSkin().m_cbxUser.SetWindowText(L"operator");
                                d.GetSkin().m_editPassword.SetWindowText(L"operator");
                                kavo::test::Click(d.GetSkin().m_btnOk.GetSafeHwnd());
                                Answer();
                            }),
                  IDOK);
        // The login's events, the description's request and answer, the picture's request and answer.
        for (int round = 0; round < 4; ++round)
            Answer();
    }

    fs::path Program(const std::string& relative) const { return m_folder.Path() / relative; }

    // A file the program names in one of its folders, the user folder and a day folder below it.
    std::string InFolder(const char* folder, const char* name) const
    {
        const fs::path path = Program(folder) / "operator" / "20260301" / name;
        SHCreateDirectoryExW(HWND(), kavo::WidePath(path.parent_path()), nullptr);
        return path.string();
    }

    bool Exists(const fs::path& path) const
    {
        std::error_code ignored;
        return fs::exists(path, ignored);
    }

protected:
    CTempFolder m_elsewhere;
    std::unique_ptr<CWnd> m_map;
};

struct tagFolderWriter
{
    const char* folder;   // the program's folder the writer keeps its files in
    enum Link
    {
        Outside,          // a link to a folder outside the program folder
        Inside,           // a link to another folder of the program folder
        Chosen,           // no link: the writer is given a folder outside, as the user chose it
    } link;
    // Runs the writer as the program does; true when its file was written.
    std::function<bool(LinkedFolder&, const fs::path& folder)> write;
};

TEST_F(LinkedFolder, IsNeverWrittenThroughAndEachWriterIsRefusedAsAFailedWrite)
{
    const tagFolderWriter writers[] = {
        {"picture", tagFolderWriter::Outside,
         [](LinkedFolder& t, const fs::path& folder) {
             t.LogIn();
             // The picture as the device service fetches it for the map.
             tagLogicMsg picture = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_PICTURE);
             picture.SetInt(MapField::kMapId, 1);
             picture.SetPathText((folder / "gate.png").string());
             t.Dorvan()->PostRequest(&picture);
             t.Answer();
             return t.Exists(folder / "map.xml") || t.Exists(folder / "gate.png");
         }},
        {"Record", tagFolderWriter::Outside,
         [](LinkedFolder& t, const fs::path&) {
             const std::string path = t.InFolder("Record", "Gate 1_120000.dav");
             tagLogicMsg start = MakeLogicMsg(DORVAN_START_RECORDING);
             start.SetDeviceId("D1");
             start.SetPathText(path);
             t.Dorvan()->PostRequest(&start);
             t.Answer();
             return t.Exists(path);
         }},
        {"PIC", tagFolderWriter::Outside,
         [](LinkedFolder& t, const fs::path&) {
             constexpr int kWindow = 9;
             tagLogicMsg open = MakeLogicMsg(DORVAN_OPEN_VIDEO);
             open.SetInt(VideoField::kPriority, 1);
             open.SetInt(VideoField::kWindow, kWindow);
             open.SetInt64(VideoField::kPriority64, 1);
             open.SetDeviceId("D1");
             t.Dorvan()->PostRequest(&open);
             t.Answer();
             DorvanRenderFrames(t.Dorvan());
             const std::string path = t.InFolder("PIC", "Gate 1_120000.bmp");
             return t.Dorvan()->CapturePicture(kWindow, path.c_str()) == 0;
         }},
        {"Alarm", tagFolderWriter::Outside,
         [](LinkedFolder& t, const fs::path&) {
             CAlarmRecordFile records(t.Program("Alarm").string(), L"10.0.0.1", L"operator");
             return records.Append(1772366400, L"Gate 1/tMotion/t");
         }},
        {"log", tagFolderWriter::Outside,
         [](LinkedFolder& t, const fs::path&) {
             return ErrorFile::Append(t.ProgramFolder(), L"operator", L"Op=Unknown", L"10.0.0.1", L"operator");
         }},
        {"Download", tagFolderWriter::Outside,
         [](LinkedFolder& t, const fs::path&) {
             CDownloadCopy copy;
             const std::string target = t.InFolder("Download", "North(1)_Gate(D1)_Gate 1(0)_x.hik");
             return copy.Start((t.Elsewhere() / "centre.hik").string(), target, 11) &&
                    copy.Tick() == CDownloadCopy::COPY_DONE;
         }},
        {"History", tagFolderWriter::Outside,
         [](LinkedFolder& t, const fs::path& folder) {
             XMLHistoryFile history;
             CHistoryFileKeeper keeper(history, L"The history is damaged:");
             keeper.Load(kavo::WidePath(folder), L"10.0.0.1", L"operator");
             history.AddFolder("Gate", 1);
             keeper.Changed();
             return t.Exists(kavo::NativePath(keeper.GetPath()));
         }},
        {"Ptz", tagFolderWriter::Inside,
         [](LinkedFolder& t, const fs::path&) {
             tagChannelPresets list;
             list.key = {"D1", 0};
             list.presets[1] = MakePresetRecord(1, "Door");
             return CPtzFiles(kavo::NativePath(t.ProgramFolder()), L"10.0.0.1", L"operator").SavePresets(list.key, list, nullptr);
         }},
        {"Download", tagFolderWriter::Chosen,
         [](LinkedFolder& t, const fs::path& folder) {
             fs::create_directories(folder);
             CDownloadCopy copy;
             return copy.Start((t.Elsewhere() / "centre.hik").string(), (folder / "x.hik").string(), 12) &&
                    copy.Tick() == CDownloadCopy::COPY_DONE;
         }},
    };
    for (const tagFolderWriter& w : writers) {
        SCOPED_TRACE(std::string(w.folder) + (w.link == tagFolderWriter::Outside  ? " leads outside"
                                              : w.link == tagFolderWriter::Inside ? " leads inside"
                                                                                  : " chosen outside"));
        const fs::path outside = m_elsewhere.Path() / (w.link == tagFolderWriter::Chosen ? "chosen" : "outside") / w.folder;
        const fs::path inside = Program("store") / w.folder;
        fs::create_directories(w.link == tagFolderWriter::Inside ? inside : outside);
        // The folder the program made empty at its start gives way to the link.
        std::error_code ignored;
        fs::remove(Program(w.folder), ignored);
        if (w.link != tagFolderWriter::Chosen)
            fs::create_directory_symlink(w.link == tagFolderWriter::Outside ? outside : inside, Program(w.folder));
        const fs::path folder = w.link == tagFolderWriter::Chosen ? outside : Program(w.folder);

        const bool written = w.write(*this, folder);

        EXPECT_EQ(written, w.link != tagFolderWriter::Outside);
        const bool empty = fs::is_empty(w.link == tagFolderWriter::Inside ? inside : outside);
        EXPECT_EQ(empty, w.link == tagFolderWriter::Outside) << "nothing is written through a link leading outside";
    }

    // Told once for each folder that leads outside, whatever wrote there and how often.
    const std::size_t before = m_ui.MessageBoxes().size();
    ShowDamagedFileNotices();
    std::vector<CString> told;
    for (std::size_t i = before; i < m_ui.MessageBoxes().size(); ++i)
        told.push_back(m_ui.MessageBoxes()[i].text);
    const CString notice =
        L"A folder of the program is a link to a folder outside the program folder; nothing is written there:";
    for (const tagFolderWriter& w : writers) {
        if (w.link != tagFolderWriter::Outside)
            continue;
        const CString line = kavo::WidePath(Program(w.folder)) + L" -> " +
                             kavo::WidePath(fs::canonical(m_elsewhere.Path() / "outside" / w.folder));
        int boxes = 0;
        for (const CString& text : told)
            boxes += text == notice + L"\n" + line;
        EXPECT_EQ(boxes, 1) << w.folder;
    }
    int outsideNotices = 0;
    int recordsNotStored = 0;
    for (const CString& text : told) {
        outsideNotices += text.Find(notice) == 0;
        // The alarm records' own failure, told as any failure of theirs is.
        recordsNotStored += text.Find(L"Records could not be stored") == 0 &&
                            text.Find(kavo::WidePath(Program("Alarm"))) > 0;
    }
    EXPECT_EQ(outsideNotices, 7);
    EXPECT_EQ(recordsNotStored, 1);
}

} // namespace
