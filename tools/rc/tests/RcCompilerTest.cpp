// The resource compiler: script fragments in, tables out; faults named by
// file and line.

#include "tools/rc/RcError.h"
#include "tools/rc/RcLexer.h"
#include "tools/rc/RcParser.h"
#include "tools/rc/RcWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Checks the compiler from script text to parsed tables, and from there to the written C++ source.
// Most tests pass a fragment through this helper, which lexes and parses it in memory, and then
// compare the resulting Script field by field. The fault cases use the same helper and inspect the
// thrown error, whose file is the name given here; its folder is not meant to exist, so nothing
// can be found beside the fragment. Tests that need real includes and pictures use a fixture with
// a temporary folder and drive the lexer themselves.
rc::Script Compile(const std::string& text, std::vector<std::string> includes = {},
                   const std::string& name = "/nonexistent/test.rc")
{
    rc::CRcLexer lexer(std::move(includes));
    rc::CRcParser parser(lexer);
    return parser.Parse(lexer.LexText(name, text));
}

// WS_CHILD (0x40000000) and WS_VISIBLE (0x10000000), which every control below receives without
// naming them.
constexpr std::uint32_t kChildVisible = 0x50000000;

TEST(RcCompiler, DialogControlsTakeWindowsDefaultsAndStyleLists)
{
    // The statements differ in what they leave out: some name no style, and the ICON line stops
    // after its position, with no width or height. All of these must parse.
    auto s = Compile(R"(
#define IDD_SAMPLE 130
#define IDC_NAME   1001
IDD_SAMPLE DIALOGEX 0, 0, 200, 100
STYLE DS_SETFONT | WS_CHILD
CAPTION "Sample ""quoted"""
FONT 9, "MS Shell Dlg", 400, 0, 0x1
BEGIN
    LTEXT           "Name:",IDC_STATIC,7,9,40,8
    EDITTEXT        IDC_NAME,50,7,80,14,ES_AUTOHSCROLL | NOT WS_BORDER
    DEFPUSHBUTTON   "OK",IDOK,143,7,50,14
    AUTORADIOBUTTON "A",1002,7,30,30,10,WS_GROUP
    COMBOBOX        1003,7,50,60,80,CBS_DROPDOWNLIST | WS_VSCROLL
    CONTROL         "",1004,"SysTreeView32",TVS_HASBUTTONS | WS_BORDER,7,70,60,20,WS_EX_CLIENTEDGE
    CONTROL         "Check",1005,BUTTON,BS_AUTOCHECKBOX | WS_TABSTOP,80,70,50,10
    ICON            128,1006,150,50
    COMBOBOX        1007,7,90,60,80,CBS_DROPDOWN | WS_VSCROLL
    COMBOBOX        1008,70,90,60,80,WS_VSCROLL
END
)", {});
    ASSERT_EQ(s.dialogs.size(), 1u);
    const rc::Dialog& d = s.dialogs[0];
    EXPECT_EQ(d.id, 130u);
    // WS_CHILD (0x40000000) plus DS_SETFONT (0x40). A STYLE line replaces the default popup style;
    // it does not add to it.
    EXPECT_EQ(d.style, 0x40000040u);
    EXPECT_EQ(d.caption, U"Sample \"quoted\"");
    EXPECT_EQ(d.fontFace, U"MS Shell Dlg");
    EXPECT_EQ(d.fontSize, 9);
    EXPECT_EQ(d.fontCharset, 1);
    // An assertion that stops the test, since the loop below indexes the items by row.
    ASSERT_EQ(d.items.size(), 10u);

    // Each expected style is the common child bits, then the window bits such as WS_TABSTOP
    // (0x00010000), WS_GROUP (0x00020000) and WS_VSCROLL (0x00200000), then the bits of the
    // control's own class. The combo box type is a number, not a set of flags: merging CBS_SIMPLE
    // (1) into CBS_DROPDOWN (2) would give 3, which is CBS_DROPDOWNLIST. So control 1007 must end
    // in 2. The generic CONTROL statement adds no tab stop, which is why the tree view has none
    // and the check box names its own.
    struct Row {
        const char32_t* cls;
        int id;
        std::uint32_t style;
    } rows[] = {
        {U"Static", -1, kChildVisible | 0x00020000},              // SS_LEFT | WS_GROUP
        {U"Edit", 1001, kChildVisible | 0x00010000 | 0x80},       // border removed, tab stop kept
        {U"Button", 1, kChildVisible | 0x00010000 | 0x1},         // BS_DEFPUSHBUTTON
        {U"Button", 1002, kChildVisible | 0x00030000 | 0x9},      // auto radio, group, tab stop
        {U"ComboBox", 1003, kChildVisible | 0x00210000 | 0x3},
        {U"SysTreeView32", 1004, kChildVisible | 0x00800000 | 0x1},
        {U"Button", 1005, kChildVisible | 0x00010000 | 0x3},
        {U"Static", 1006, kChildVisible | 0x3},
        {U"ComboBox", 1007, kChildVisible | 0x00210000 | 0x2},    // a named type replaces CBS_SIMPLE
        {U"ComboBox", 1008, kChildVisible | 0x00210000 | 0x1},    // no type named: CBS_SIMPLE
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.items[i].className, rows[i].cls);
        // Read as a signed number so that IDC_STATIC compares as -1; the writer prints ids with
        // the same cast.
        EXPECT_EQ(static_cast<int>(d.items[i].id), rows[i].id);
        EXPECT_EQ(d.items[i].style, rows[i].style);
    }
    // WS_EX_CLIENTEDGE, taken from the value after the height in the CONTROL statement.
    EXPECT_EQ(d.items[5].exStyle, 0x200u);
    EXPECT_EQ(d.items[1].x, 50);
    EXPECT_EQ(d.items[1].cy, 14);
}

TEST(RcCompiler, IconControlNamedByNumberKeepsTheOrdinal)
{
    auto s = Compile("#define IDI_A 144\n1 DIALOG 0,0,10,10\nBEGIN\n ICON IDI_A,-1,1,2,20,20\nEND\n");
    ASSERT_EQ(s.dialogs[0].items.size(), 1u);
    // A numeric name is kept as a number and the text stays empty, so 144 cannot be confused with
    // a control whose text is "144".
    EXPECT_EQ(s.dialogs[0].items[0].textOrdinal, 144u);
    EXPECT_TRUE(s.dialogs[0].items[0].text.empty());
    // No STYLE: the Windows default popup style.
    EXPECT_EQ(s.dialogs[0].style, 0x80880000u);
}

TEST(RcCompiler, MenusKeepTheirTreeInPreOrder)
{
    auto s = Compile(R"(
148 MENU
BEGIN
    POPUP "Tree"
    BEGIN
        MENUITEM "AddToFavorite",   32771
        MENUITEM SEPARATOR
        POPUP "Order"
        BEGIN
            MENUITEM "ByTree",      32772, CHECKED
            MENUITEM "ByName",      32773, GRAYED
        END
    END
    POPUP "Second"
    BEGIN
        MENUITEM "Only",            32774
    END
END
)");
    ASSERT_EQ(s.menus.size(), 1u);
    const rc::Menu& m = s.menus[0];
    // Only "Tree" and "Second" stand at the top level, out of eight entries in all.
    EXPECT_EQ(m.topCount, 2u);
    // The children column counts direct children only. "Tree" has 3, although five entries follow
    // before "Second", because the two below "Order" belong to "Order". A reader of the flat list
    // must therefore walk through nested popups to find where one ends. Flags are the Windows menu
    // bits: 0x10 popup, 0x800 separator, 0x8 checked, 0x1 grayed.
    struct Row {
        const char32_t* text;
        std::uint32_t id, flags, children;
    } rows[] = {
        {U"Tree", 0, 0x10, 3},   {U"AddToFavorite", 32771, 0, 0}, {U"", 0, 0x800, 0},
        {U"Order", 0, 0x10, 2},  {U"ByTree", 32772, 0x8, 0},      {U"ByName", 32773, 0x1, 0},
        {U"Second", 0, 0x10, 1}, {U"Only", 32774, 0, 0},
    };
    ASSERT_EQ(m.entries.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.entries[i].text, rows[i].text);
        EXPECT_EQ(m.entries[i].id, rows[i].id);
        EXPECT_EQ(m.entries[i].flags, rows[i].flags);
        EXPECT_EQ(m.entries[i].childCount, rows[i].children);
    }
}

TEST(RcCompiler, StringTablesAreSortedAndDecodeText)
{
    // Covers the accepted spellings together: a comma or none after the id, BEGIN and END or
    // braces, an L prefix, and a quote written by doubling it. The ids come as 200, 100, 150 over
    // two tables and must leave as one list: 100, 150, 200.
    auto s = Compile("STRINGTABLE\nBEGIN\n  200, \"two\\tx\"\n  100 \"初始化\"\nEND\n"
                     "STRINGTABLE { 150 L\"a\"\"b\" }\n");
    ASSERT_EQ(s.strings.size(), 3u);
    EXPECT_EQ(s.strings[0].id, 100u);
    EXPECT_EQ(s.strings[0].text, U"初始化");
    EXPECT_EQ(s.strings[1].text, U"a\"b");
    EXPECT_EQ(s.strings[2].text, U"two\tx");
}

TEST(RcCompiler, ConditionalsAndCommentsAreHonoured)
{
    // The text under #if 0 is not valid script, so it passes only if skipped lines are never
    // turned into tokens. Id 300 shows that the #ifdef branch was taken and the #else definition
    // ignored.
    auto s = Compile("#define A 1\n/* a\n comment */\n#ifdef A\n#define X 300\n#else\n#define X 400\n#endif\n"
                     "#if 0\n garbage @@@ here\n#endif\nSTRINGTABLE BEGIN X \"x\" // trailing\nEND\n");
    ASSERT_EQ(s.strings.size(), 1u);
    EXPECT_EQ(s.strings[0].id, 300u);
}

// Each fault names its line (the fragment's lines count from 1).
struct Fault {
    const char* text;
    int line;
    // A fragment of the expected message, not the whole of it, so the wording around it may
    // change.
    const char* message;
};

// Names the case in test names and failure messages.
void PrintTo(const Fault& c, std::ostream* os)
{
    *os << "line " << c.line << " " << c.message;
}

class RcCompilerFault : public ::testing::TestWithParam<Fault> {};

TEST_P(RcCompilerFault, NamesTheLine)
{
    const Fault& f = GetParam();
    try {
        Compile(f.text);
        // Reached only when the fragment compiles. An exception of another type is not caught
        // below and fails the test too.
        FAIL() << "no error for: " << f.text;
    } catch (const rc::RcError& e) {
        EXPECT_EQ(e.File(), "/nonexistent/test.rc");
        EXPECT_EQ(e.Line(), f.line) << e.what();
        EXPECT_NE(std::string(e.what()).find(f.message), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("/nonexistent/test.rc:" + std::to_string(f.line) + ": error: ", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RcCompilerFault,
    ::testing::Values(
        Fault{"1 DIALOGEX 0,0,10,10\nBEGIN\n  LTEXT \"a\" 1,0,0,1,1\nEND\n", 3, "expected ','"},
        Fault{"1 DIALOGEX 0,0,10,10\nBEGIN\n  PUSHBUTTON \"a\",IDC_NOPE,0,0,1,1\nEND\n", 3, "undefined symbol IDC_NOPE"},
        Fault{"1 DIALOGEX 0,0,10,10\nBEGIN\n  BOGUS 1,2\nEND\n", 3, "unknown control statement BOGUS"},
        Fault{"\n1 MENU\nBEGIN\n  POPUP \"x\"\n  BEGIN\n    MENUITEM \"y\", 5\n", 6, "not closed by END"},
        Fault{"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", 4, "string 1 defined twice"},
        Fault{"STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", 3, "string not closed"},
        Fault{"\n\n5 RCDATA \"x\"\n", 3, "unknown resource type"},
        Fault{"IDD_X DIALOGEX 0,0,1,1\nBEGIN\nEND\n", 1, "undefined symbol IDD_X"},
        Fault{"1 ICON \"no_such_picture.ico\"\n", 1, "cannot find picture file"},
        Fault{"#include \"missing.h\"\n", 1, "cannot find included file"},
        Fault{"#define F(x) x\n", 1, "macros with arguments"},
        Fault{"#ifdef A\n", 1, "#if without #endif"},
        Fault{"0 MENU BEGIN END\n", 1, "out of range"},
        Fault{"1 DIALOG 0,0,1,1 BEGIN END\n1 DIALOG 0,0,1,1 BEGIN END\n", 2, "dialog 1 defined twice"}),
                         // The tool's tests stand alone: the case's line and its place in the table.
                         [](const auto& info) {
                             // Many cases share a line number, so the index keeps the names
                             // unique; the first is "Line3_Case0". The message cannot serve,
                             // because test names may not hold spaces or punctuation.
                             return "Line" + std::to_string(info.param.line) + "_Case" + std::to_string(info.index);
                         });

// Gives each test its own folder on disk, made before it and removed with its contents afterwards.
class RcCompilerFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder's name, so tests of this fixture running at the
        // same time do not delete each other's files.
        m_dir = std::filesystem::temp_directory_path()
            / ("kavo_rc_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir / "pics");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    void Write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a lexer opens it. Binary mode keeps the bytes exact, which the picture sizes depend on.
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

TEST_F(RcCompilerFiles, IncludesAndPicturesAreFoundBesideTheScriptThenInIncludeFolders)
{
    Write("resource.h", "#define IDI_A 1005\n#define IDB_B 7\n");
    // The length is given because the data starts with a zero byte; without it the string would be
    // empty.
    Write("pics/a.ico", std::string("\0\0\1\0", 4));
    Write("b.bmp", "BMxx");
    Write("main.rc", "#include \"resource.h\"\nIDI_A ICON \"a.ico\"\nIDB_B BITMAP \"b.bmp\"\n");
    // Only "pics" is passed as an include folder. The icon lies there, while the header and the
    // bitmap must be found beside the script.
    rc::CRcLexer lexer({Path("pics")});
    rc::CRcParser parser(lexer);
    rc::Script s = parser.Parse(lexer.LexFile(Path("main.rc")));
    ASSERT_EQ(s.images.size(), 2u);
    EXPECT_EQ(s.images[0].id, 1005u);
    EXPECT_EQ(s.images[0].kind, rc::ImageKind::Icon);
    EXPECT_EQ(s.images[0].bytes.size(), 4u);
    // The bytes equal the whole file, leading "BM" included: nothing is stripped from a bitmap at
    // this stage.
    EXPECT_EQ(s.images[1].bytes, (std::vector<unsigned char>{'B', 'M', 'x', 'x'}));
    // The script and its header; the two pictures are not counted, which is why main lists them
    // separately.
    EXPECT_EQ(lexer.FilesRead().size(), 2u);
}

TEST_F(RcCompilerFiles, FaultInAnIncludedHeaderNamesThatHeader)
{
    Write("resource.h", "#define A 1\n#bogus\n");
    Write("main.rc", "#include \"resource.h\"\n");
    // No parser is needed, since a bad directive is already a fault while lexing.
    rc::CRcLexer lexer({});
    try {
        lexer.LexFile(Path("main.rc"));
        FAIL();
    } catch (const rc::RcError& e) {
        EXPECT_EQ(e.File(), Path("resource.h"));
        EXPECT_EQ(e.Line(), 2);
    }
}

TEST(RcWriter, WritesEscapedWideTextAndEveryTable)
{
    // After C++ unescaping, the script's string holds an escaped backslash, an escaped quote, a
    // newline escape and a character beyond ASCII, so it takes each branch of the writer's text
    // escaping.
    auto s = Compile("STRINGTABLE BEGIN 1 \"a\\\\b\\\"c\\n中\" END\n"
                     "2 MENU BEGIN MENUITEM \"x\", 3 END\n"
                     "4 DIALOG 0,0,1,1 BEGIN LTEXT \"t\",5,0,0,1,1 END\n");
    std::ostringstream out;
    rc::WriteTables(s, "g_table", false, out);
    const std::string text = out.str();
    // The newline comes out as \012, always three octal digits, so a digit following it in the
    // text could not be read as part of the escape.
    EXPECT_NE(text.find(R"(L"a\\b\"c\012\U00004E2D")"), std::string::npos) << text;
    EXPECT_NE(text.find("const ResourceTable g_table = {"), std::string::npos);
    EXPECT_NE(text.find("kDialogs, 1"), std::string::npos);
    EXPECT_NE(text.find("kMenus, 1"), std::string::npos);
    EXPECT_EQ(text.find("RegisterResourceTable"), std::string::npos);

    std::ostringstream reg;
    // A registering table has the fixed name kTable inside an unnamed namespace, so the name
    // passed here has no effect.
    rc::WriteTables(s, "ignored", true, reg);
    EXPECT_NE(reg.str().find("RegisterResourceTable(&kTable)"), std::string::npos);
}

} // namespace
