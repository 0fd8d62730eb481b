#include "tvwall/TvWallWnd.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/VmsChannelButton.h"

#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"
#include "platform/win/UiHook.h"
#include "platform/win/FileApi.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "tvwall/VmsSchemeStore.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A grey 24-bit bottom-up BMP of the given size.
void WriteBmp(const std::filesystem::path& path, int width, int height)
{
    // BMP rows are padded to a multiple of four bytes: a width of 1 needs 3 bytes and takes 4,
    // while 1200 needs 3600 and gets no padding.
    const int row = (width * 3 + 3) / 4 * 4;
    // 54 bytes of headers (14 for the file, 40 for the image) come before the pixels. The 0x80
    // fill makes the pixels mid-grey.
    std::vector<unsigned char> file(54 + static_cast<size_t>(row) * height, 0x80);
    // Writes the value with its lowest byte first, as BMP expects: 1200, or 0x04B0, becomes B0 04
    // 00 00.
    auto put = [&file](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    // The fill above also covered the headers. They are cleared before the fields are set, so that
    // fields not written below, such as compression, are zero.
    std::fill(file.begin(), file.begin() + 54, 0);
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<uint32_t>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    // A positive height is what marks the rows as stored bottom-up.
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
}

// Reports the schemes as already loaded and hands out vmsFolder, which the fixture must set before
// it creates the wall window.
class CProbeWallApp : public CWinApp, public ITvWallApp
{
public:
    CMonitorScheme& GetVmsScheme() override { return scheme; }
    int SaveVmsScheme(CMonitorScheme&) override { return 0; }
    bool IsVmsLoaded() const override { return true; }
    void LoadVmsSchemes() override {}
    CString GetVmsFolder() const override { return vmsFolder; }
    CVmsSchemeStore& GetVmsStore() override { return store; }
    CString GetVmsListPath() const override { return CString(); }

    CMonitorScheme scheme;
    CString vmsFolder;
    CVmsSchemeStore store;
};

class CProbeWallOwner : public ITvWallWndOwner
{
public:
    // The test of the posted request expects this method and interval, 1 and 10, at offsets 8 and
    // 12.
    void GetSendSettings(int* wndKind, int* method, int* interval) override
    {
        *wndKind = 0;
        *method = 1;
        *interval = 10;
    }
    void OnModelSaved(int result) override { saved.push_back(result); }
    void RestoreConfirmedWall() override { ++restored; }
    void ConfirmRequestedWall() override { ++confirmed; }

    std::vector<int> saved;
    // These two counters tell the outcomes apart: a picture that arrives adds one to confirmed,
    // and a failed one adds one to restored.
    int restored = 0;
    int confirmed = 0;
};

class ProbeTvWallPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Build();
        // The folders are set up before the windows are created, so the wall window finds them in
        // place from its first message on.
        m_context->m_programFolder = m_program.Folder() + L"/";
        std::filesystem::create_directories(m_program.Path() / "vms");
        m_app.vmsFolder = kavo::WidePath(m_program.Path() / "vms");
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 800, 600), nullptr, 0));
        ASSERT_TRUE(m_wall.CreateChild(&m_host, 1, &m_owner));
        // The expected button position in the scaling test is worked out from this 600 by 400
        // area, so changing the size changes those numbers.
        m_wall.MoveWindow(0, 0, 600, 400);
        // Drops whatever was posted while the windows were being created, so that a test counts
        // its own requests.
        DorvanClearPostedRequests(m_context->m_dorvan);
    }
    // Destroying the host destroys the child wall window with it, while the owner and the other
    // members still exist.
    void TearDown() override { m_host.DestroyWindow(); }

    void SetWalls(const char* picture)
    {
        TvWallRecord wall;
        std::snprintf(wall.pic, sizeof wall.pic, "%s", picture);
        // The same size as the BMP files the tests write, so the screen coordinates below are in
        // picture pixels.
        wall.picWidth = 1200;
        wall.picHeight = 400;
        TvWallScreen screen;
        std::snprintf(screen.sid, sizeof screen.sid, "%s", "5001");
        screen.index = 0;
        screen.x = 100;
        screen.y = 50;
        screen.width = 200;
        screen.height = 100;
        screen.name = L"Left";
        wall.screens[0] = screen;
        TvWallMap walls;
        walls[5] = wall;
        // Wall 3 has the same content as wall 5, so it is a known wall that a test can report a
        // result for without having chosen it.
        walls[3] = wall;
        m_wall.SetTvWalls(walls, CStringA("http://10.0.0.9/a"), CStringA("http://10.0.0.8/b"));
    }
    std::filesystem::path PictureFolder() const
    {
        return std::filesystem::path(std::wstring(m_wall.GetPictureFolder().GetString()));
    }
    std::vector<tagLogicMsg> Requests904() const
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (request.code == 904)
                found.push_back(request);
        return found;
    }

    CTestFolder m_program{"probe-tvwall-picture"};
    CProbeWallApp m_app;
    CTestContext m_context;
    CWnd m_host;
    CProbeWallOwner m_owner;
    CTvWallWnd m_wall;
    kavo::CRecordingResponder m_boxes;
    // Holds a reference to m_boxes and so has to be declared after it; it is then also destroyed
    // first.
    kavo::CScopedUiResponder m_scopedBoxes{m_boxes};
};

TEST_F(ProbeTvWallPicture, MissingPictureAsksForItWithBothAddresses)
{
    SetWalls("hall.jpg");
    m_wall.ShowTvWall(5, nullptr);
    const std::vector<tagLogicMsg> requests = Requests904();
    ASSERT_EQ(requests.size(), 1u);
    const tagLogicMsg& request = requests[0];
    EXPECT_EQ(request.GetInt(4), 5);
    EXPECT_EQ(request.GetInt(8), 1);
    EXPECT_EQ(request.GetInt(12), 10);
    EXPECT_EQ(request.GetInt(16), 1);
    // Both addresses go into one text, separated by "|", each joined to the picture name with
    // "//". The second text starts at 304, right after these 256 bytes at offset 48.
    EXPECT_EQ(request.GetText(48, 256), "http://10.0.0.9/a//hall.jpg|http://10.0.0.8/b//hall.jpg");
    const std::string target = request.GetText(304, 256);
    const std::string folder = PictureFolder().string();
    EXPECT_EQ(PictureFolder().filename(), "vms");
    // A match at position 0 means that the target starts with the picture folder. The checks below
    // then allow exactly one separator, of either kind, before the file name.
    EXPECT_EQ(target.rfind(folder, 0), 0u) << target;
    ASSERT_EQ(target.size(), folder.size() + 1 + std::strlen("hall.jpg")) << target;
    EXPECT_TRUE(target[folder.size()] == '\\' || target[folder.size()] == '/') << target;
    EXPECT_EQ(target.substr(folder.size() + 1), "hall.jpg");
    EXPECT_TRUE(std::filesystem::is_directory(PictureFolder()));
}

TEST_F(ProbeTvWallPicture, PresentPictureIsScaledAndTheScreenButtonPlaced)
{
    std::filesystem::create_directories(PictureFolder());
    // The picture is there before the wall is shown, so no request may be posted.
    WriteBmp(PictureFolder() / "wide.bmp", 1200, 400);
    SetWalls("wide.bmp");
    m_wall.ShowTvWall(5, nullptr);
    EXPECT_TRUE(Requests904().empty());
    EXPECT_TRUE(m_wall.HasPicture());
    EXPECT_EQ(m_wall.GetCurrentWall(), 5);
    const auto wall = m_wall.GetTvWalls().find(5);
    ASSERT_NE(wall, m_wall.GetTvWalls().end());
    CVmsChannelButton* button = wall->second.screens.at(0).button;
    ASSERT_NE(button, nullptr);
    CRect place;
    button->GetWindowRect(&place);
    // GetWindowRect gives screen coordinates, which have to be turned into the wall's own before
    // they are compared.
    m_wall.ScreenToClient(&place);
    // 1200x400 fits into 600x400 at half size, giving 600x200 with 100 pixels free above and
    // below. The screen at 100,50 with size 200x100 therefore lands at x = 100/2 = 50 and y = 100
    // + 50/2 = 125, with size 100x50.
    EXPECT_EQ(place.left, 50);
    EXPECT_EQ(place.top, 125);
    EXPECT_EQ(place.Width(), 100);
    EXPECT_EQ(place.Height(), 50);
    EXPECT_TRUE(button->IsWindowVisible());
    // The screen's server is not in the organisation: the button stays disabled.
    EXPECT_FALSE(button->IsWindowEnabled());
    EXPECT_FALSE(button->IsSelected());
    EXPECT_EQ(m_owner.restored, 0);
}

TEST_F(ProbeTvWallPicture, FailedDownloadSaysSoAndRestoresTheCombo)
{
    SetWalls("hall.jpg");
    m_wall.ShowTvWall(5, nullptr);
    // The second argument is the result; a value other than 0, here 7, takes the failure path.
    m_wall.OnPictureDownloaded(5, 7);
    const std::vector<kavo::CMessageBoxRequest> boxes = m_boxes.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text == CString(L"Fail to download pic!"));
    EXPECT_TRUE(boxes[0].caption == CString(L"System Prompt"));
    // The mask removes the button flags, so only the icon is compared.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(m_owner.restored, 1);
    EXPECT_EQ(m_owner.confirmed, 0);
}

TEST_F(ProbeTvWallPicture, ResultForAnotherWallIsIgnored)
{
    SetWalls("hall.jpg");
    m_wall.ShowTvWall(5, nullptr);
    // Wall 5 is the one waited for, so a result for wall 3 causes no box and no owner call. The
    // current wall stays -1, its value while no wall has been shown.
    m_wall.OnPictureDownloaded(3, 0);
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    EXPECT_EQ(m_owner.restored, 0);
    EXPECT_EQ(m_owner.confirmed, 0);
    EXPECT_EQ(m_wall.GetCurrentWall(), -1);
}

TEST_F(ProbeTvWallPicture, WrittenResultWithoutTheFileSaysThePicIsNotThere)
{
    SetWalls("hall.jpg");
    m_wall.ShowTvWall(5, nullptr);
    // The download is reported as successful but no file was written. The text differs from that
    // of a failed download, while the owner is told to restore in both cases.
    m_wall.OnPictureDownloaded(5, 0);
    const std::vector<kavo::CMessageBoxRequest> boxes = m_boxes.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text == CString(L"The pic is not exist!"));
    EXPECT_EQ(m_owner.restored, 1);
    EXPECT_EQ(m_owner.confirmed, 0);
}

TEST_F(ProbeTvWallPicture, ArrivedPictureBecomesTheCurrentWall)
{
    SetWalls("late.bmp");
    m_wall.ShowTvWall(5, nullptr);
    ASSERT_EQ(Requests904().size(), 1u);
    // Written between the request and its result, where a real download would write it.
    WriteBmp(PictureFolder() / "late.bmp", 1200, 400);
    m_wall.OnPictureDownloaded(5, 0);
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    EXPECT_EQ(m_wall.GetCurrentWall(), 5);
    EXPECT_EQ(m_owner.confirmed, 1);
    // Shown once more with the file present: no further request.
    m_wall.ShowTvWall(5, nullptr);
    // The posted requests are not cleared in between, so the one counted here is still the first.
    EXPECT_EQ(Requests904().size(), 1u);
}

} // namespace
