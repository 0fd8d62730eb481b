/*
 * Checks which control library files can be loaded and which of those can be registered, the two
 * outcomes being kept apart. Tests write marker files into a temporary folder, made afresh for
 * each fixture test, and pass the path through one helper that loads, registers and frees in that
 * order. The last test takes the same road with the files in the program's own folder, found
 * through an environment variable.
 */
#include "platform/win/ControlRegistration.h"

#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

const char kMarlet[] = "KavoControl\nName=Marlet\nClassId={56405723-8E20-404C-B2DA-3CFE65D9D1A3}\n"
                       "Entry=DllRegisterServer\n";

// The narrow path is taken as UTF-8.
std::wstring Wide(const fs::path& path)
{
    return kavo::ToWide(path.string(), CP_UTF8);
}

// Loads and registers a library file, releasing it again: the outcome of the
// two steps the start-up takes.
struct tagOutcome
{
    bool loaded;
    bool registered;
};

tagOutcome LoadAndRegister(const std::wstring& path)
{
    // A handle can be had for a file whose registration then fails, so the library is freed in
    // both cases. The check on freeing is not fatal, and the outcome still reaches the caller.
    const HMODULE library = LoadControlLibrary(path.c_str());
    if (!library)
        return {false, false};
    const bool registered = SUCCEEDED(ControlDllRegisterServer(library));
    EXPECT_TRUE(FreeControlLibrary(library));
    return {true, registered};
}

class ControlRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kavo-ocx-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path Write(const std::string& name, const std::string& content)
    {
        // The stream is a temporary and closes at the end of this statement, so the content is on
        // disk before the path is returned. Binary mode keeps the line ends as given, and an
        // existing file of that name is replaced.
        std::ofstream(m_dir / name, std::ios::binary) << content;
        return m_dir / name;
    }

    fs::path m_dir;
};

TEST_F(ControlRegistrationTest, RegistersOnlyAMarkerThatNamesItsOwnControl)
{
    struct
    {
        const char* file;
        std::string content;
        // {true, false} stands for a file accepted as a marker whose contents do not register: the
        // Marlet text in Quindo.ocx is such a case, as is Marlet without its Entry line. A file
        // that does not load at all gives {false, false}.
        tagOutcome expected;
    } const cases[] = {
        {"Marlet.ocx", kMarlet, {true, true}},
        {"Quindo.ocx", "KavoControl\r\nName=Quindo\r\nClassId={427af273-818c-4708-8842-8398b5400755}\r\n"
                       "Entry=DllRegisterServer\r\n", {true, true}},
        {"Quindo.ocx", kMarlet, {true, false}},
        {"Marlet.ocx", "KavoControl\nName=Marlet\nClassId={56405723-8E20-404C-B2DA-3CFE65D9D1A3}\n", {true, false}},
        {"Marlet.ocx", "KavoControl\nName=Marlet\nClassId={00000000-0000-0000-0000-000000000000}\n"
                       "Entry=DllRegisterServer\n", {true, false}},
        {"Other.ocx", "KavoControl\nName=Other\nClassId={56405723-8E20-404C-B2DA-3CFE65D9D1A3}\n"
                      "Entry=DllRegisterServer\n", {true, false}},
        {"Marlet.ocx", "MZ\x90\x00 not a marker", {false, false}},
        {"Marlet.ocx", "", {false, false}},
    };
    // Cases share file names within one folder; each write replaces the earlier content, so the
    // order of the rows does not matter.
    for (const auto& c : cases)
    {
        const fs::path path = Write(c.file, c.content);
        const tagOutcome outcome = LoadAndRegister(Wide(path));
        EXPECT_EQ(outcome.loaded, c.expected.loaded) << c.file << ": " << c.content;
        EXPECT_EQ(outcome.registered, c.expected.registered) << c.file << ": " << c.content;
    }
}

TEST_F(ControlRegistrationTest, MissingFilesDoNotLoadAndBackslashesAreAccepted)
{
    // The ocx folder does not exist yet, so this path fails for lack of a file. An empty or null
    // path must give a null handle too.
    EXPECT_FALSE(LoadControlLibrary(Wide(m_dir / "ocx" / "Marlet.ocx").c_str()));
    EXPECT_FALSE(LoadControlLibrary(L""));
    EXPECT_FALSE(LoadControlLibrary(nullptr));

    fs::create_directory(m_dir / "ocx");
    Write("ocx/Marlet.ocx", kMarlet);
    // The folder part keeps its forward slashes and the rest has backslashes, so the loader has to
    // cope with both in one path.
    std::wstring windowsStyle = Wide(m_dir) + L"\\ocx\\Marlet.ocx";
    const tagOutcome outcome = LoadAndRegister(windowsStyle);
    EXPECT_TRUE(outcome.loaded && outcome.registered);

    EXPECT_EQ(ControlDllRegisterServer(HMODULE()), E_INVALIDARG);
    EXPECT_FALSE(FreeControlLibrary(HMODULE()));
}

TEST(ControlRegistration, TheMarkersLaidBesideTheProgramRegister)
{
    const char* bin = std::getenv("KAVO_BIN_DIR");
    // Has to be fatal: building a path from a null pointer below is undefined.
    ASSERT_NE(bin, nullptr) << "the test main names the program folder";
    for (const char* name : {"Marlet.ocx", "Quindo.ocx"})
    {
        const tagOutcome outcome = LoadAndRegister(Wide(fs::path(bin) / "ocx" / name));
        EXPECT_TRUE(outcome.loaded && outcome.registered) << name;
    }
}

} // namespace
