// Every dialog template and skinned strip, made offscreen with the shipped
// fonts and translated into English and Chinese: no control's text is wider
// than the control draws it, and no control lies outside its window.

#include "shell/tests/TextFit.h"

#include "core/context/SkinColors.h"
#include "core/language/InitLanguage.h"
#include "toolkit/SkinImageCache.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dialog.h"
#include "platform/win/Resource.h"
#include "platform/win/ResourceTable.h"
#include "platform/win/WinGdi.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The parameter is the language code for SetLanguage: 2 runs as English, 1 as Chinese. Language,
// skin colours and pictures are shared by the whole process, so SetUp loads them for each test and
// TearDown drops them, or one run's state would reach the next.
class TextFit : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->SetSectionName(L"Interface");
        // KAVO_BIN_DIR must be set: getenv returns null otherwise, and no std::string can be built
        // from that.
        language->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
        language->SetLanguage(GetParam());
        // The skin the build drew, as start-up leaves it in the picture cache.
        const std::filesystem::path bin(std::getenv("KAVO_BIN_DIR"));
        SetSkinColorsFolder(CString(bin.string().c_str()));
        for (const auto& entry : std::filesystem::directory_iterator(bin / "bmp")) {
            const HANDLE picture =
                LoadImage(HINSTANCE(), CString(entry.path().string().c_str()), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
            // A file that does not load as a bitmap is passed over; the others are stored under
            // their bare file name.
            if (picture)
                SkinImageCache::Instance().Store(CString(entry.path().filename().string().c_str()),
                                                 HBITMAP(picture.Value()));
        }
        // Not shown, as WS_VISIBLE is missing; TextFitFaults goes by each child's own style bit,
        // so the children still count. A failure here skips the test body, but TearDown still
        // runs.
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP, CRect(0, 0, 1600, 1200), nullptr, 0));
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        SkinImageCache::Instance().Clear();
        SetSkinColorsFolder(CString());
        CInitLanguage::DeleteInstance();
    }

    CWnd m_host;
};

std::string Language(int code)
{
    return code == 1 ? "Chinese" : "English";
}

TEST_P(TextFit, DialogTemplatesHoldTheirTexts)
{
    const kavo::res::ResourceTable& table = kavo::res::g_programResources;
    for (std::size_t d = 0; d < table.dialogCount; ++d) {
        const kavo::res::DialogEntry& entry = table.dialogs[d];
        // A plain CDialog, so the template's controls are made without any derived dialog's set-up
        // code.
        CDialog dialog;
        if (!dialog.CreateIndirect(&entry, &m_host)) {
            ADD_FAILURE() << "dialog " << entry.id << " is not made";
            continue;
        }
        // Must come before measuring, or the widths would be those of the untranslated template
        // texts.
        CInitLanguage::GetInstance()->TranslateWindow(&dialog);
        for (const std::string& fault : TextFitFaults(&dialog))
            ADD_FAILURE() << Language(GetParam()) << ", dialog " << entry.id << ": " << fault;
        dialog.DestroyWindow();
    }
}

TEST_P(TextFit, SkinnedStripsHoldTheirCaptions)
{
    for (const tagSkinnedStrip& strip : SkinnedStrips()) {
        CWnd owner;
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &m_host,
                                   0));
        auto skin = strip.make();
        skin->Init(&owner, strip.ini, L"", CString((std::string(std::getenv("KAVO_BIN_DIR"))).c_str()), 0);
        const SIZE size = skin->GetMainWindowSize();
        // The size is read after Init. Left at 1x1, the owner would have a control ending at x =
        // 50 reported as outside.
        owner.MoveWindow(0, 0, size.cx, size.cy);
        for (const std::string& fault : TextFitFaults(&owner))
            ADD_FAILURE() << Language(GetParam()) << ", " << kavo::ToNarrow(strip.ini, CP_UTF8) << ": " << fault;
        owner.DestroyWindow();
    }
}

// These names end the test names, so they must differ for 2 and 1.
INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return Language(info.param); });

} // namespace
