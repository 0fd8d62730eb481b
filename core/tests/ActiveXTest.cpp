/*
 * Writes small text files that stand for control libraries, passes their paths to RegisterActiveX
 * and checks the result together with the message boxes it raised. The fixture gives each test a
 * folder of its own and a responder that collects the boxes, so the tests can read their text,
 * caption and type afterwards.
 */
#include "core/context/ActiveXRegistration.h"
#include "platform/win/CodePage.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ActiveXRegistration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps two test programs running at once out of each other's folder. Tests
        // of one process share the name, so TearDown has to empty it.
        m_dir = fs::temp_directory_path() / ("kavo_ocx_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    CString Write(const std::string& name, const std::string& body)
    {
        // The stream is a temporary that closes at the end of this statement, so the body is on
        // disk before the path is handed out.
        std::ofstream(m_dir / name, std::ios::binary) << body;
        return Path(name);
    }
    CString Path(const std::string& name) const { return CString(kavo::ToWide((m_dir / name).string()).c_str()); }

    fs::path m_dir;
    kavo::CRecordingResponder m_responder;
    // Declared after the responder it refers to, so it is destroyed first and does not outlive it.
    kavo::CScopedUiResponder m_scope{m_responder};
};

TEST_F(ActiveXRegistration, ReportsEachFailureAndRegistersAGoodLibrary)
{
    const CString good = Write("Marlet.ocx", "KavoControl\nName=Marlet\nClassId={56405723-8E20-404C-B2DA-3CFE65D9D1A3}\n"
                                             "Entry=DllRegisterServer\n");
    const CString noEntry = Write("Quindo.ocx", "KavoControl\nName=Quindo\n"
                                                "ClassId={427AF273-818C-4708-8842-8398B5400755}\n");
    // This path is built but not written, so the file does not exist.
    const CString missing = Path("Absent.ocx");

    EXPECT_EQ(RegisterActiveX(good), 1);
    // Must stand before the failing calls, since the responder keeps adding to one list.
    EXPECT_TRUE(m_responder.MessageBoxes().empty());

    EXPECT_EQ(RegisterActiveX(noEntry), 0);
    EXPECT_EQ(RegisterActiveX(missing), 0);
    const auto boxes = m_responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2U);
    // A file that is found but has no Entry line gets the text about the entry; the absent file
    // gets the import text. Both start with the full path.
    EXPECT_EQ(std::wstring(boxes[0].text.GetString()),
              std::wstring(noEntry.GetString()) + L"DllRegisterServer   Failed\xFF01");
    EXPECT_EQ(std::wstring(boxes[1].text.GetString()), std::wstring(missing.GetString()) + L" can't   be   import! ");
    for (const kavo::CMessageBoxRequest& box : boxes) {
        EXPECT_EQ(std::wstring(box.caption.GetString()), L"System Prompt");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_FALSE(box.owner);
    }
}

// A library whose registration entry is there but reports failure, and a
// file that is no control library at all, are each told and refused.
TEST_F(ActiveXRegistration, ARefusingEntryOrAForeignFileIsToldAndRefused)
{
    const std::wstring failed = L"DllRegisterServer   Failed\xFF01";
    const std::wstring import = L" can't   be   import! ";
    const struct
    {
        const char* name;
        const char* body;
        const std::wstring* suffix;
    } cases[] = {
        // The entry names another control than the file is for: it reports failure.
        {"Marlet.ocx",
         "KavoControl\nName=Quindo\nClassId={427AF273-818C-4708-8842-8398B5400755}\nEntry=DllRegisterServer\n",
         &failed},
        {"Quindo.ocx",
         "KavoControl\nName=Quindo\nClassId={00000000-0000-0000-0000-000000000000}\nEntry=DllRegisterServer\n",
         &failed},
        {"Other.ocx", "MZ not a control\n", &import},
    };
    for (const auto& c : cases)
    {
        const CString path = Write(c.name, c.body);
        // The boxes of earlier cases are still in the list, so each case is measured by its
        // growth: exactly one more, found at the back.
        const std::size_t before = m_responder.MessageBoxes().size();
        EXPECT_EQ(RegisterActiveX(path), 0) << c.name;
        const auto boxes = m_responder.MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1) << c.name;
        EXPECT_EQ(std::wstring(boxes.back().text.GetString()), std::wstring(path.GetString()) + *c.suffix) << c.name;
        EXPECT_EQ(std::wstring(boxes.back().caption.GetString()), L"System Prompt");
        EXPECT_EQ(boxes.back().type, static_cast<UINT>(MB_ICONEXCLAMATION));
    }
}

} // namespace
