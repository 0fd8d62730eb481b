/*
 * Reads the lexer's token list by recursive descent and builds a Script. Parse takes one statement
 * at a time and passes it to the method for its kind; these read numbers through Expr, style lists
 * through Style and texts through String, all moving the shared position m_pos. Accept methods
 * consume a token only when it matches, while Expect methods fail when it does not. m_seen records
 * the kind and number of what was read, so a second definition is refused. There is no recovery:
 * the first fault throws RcError with the token's file and line.
 */
#include "tools/rc/RcParser.h"

#include "tools/rc/RcError.h"
#include "tools/rc/RcSymbols.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace rc {

namespace {

// kWsCaption is two bits, one of them kWsBorder, so adding it to a style that has a border sets
// just one new bit.
constexpr std::uint32_t kWsPopup = 0x80000000, kWsChild = 0x40000000, kWsVisible = 0x10000000;
constexpr std::uint32_t kWsBorder = 0x00800000, kWsSysMenu = 0x00080000, kWsCaption = 0x00C00000;
constexpr std::uint32_t kWsGroup = 0x00020000, kWsTabStop = 0x00010000, kDsSetFont = 0x40;

constexpr std::uint32_t kMfGrayed = 0x1, kMfDisabled = 0x2, kMfChecked = 0x8, kMfPopup = 0x10;
constexpr std::uint32_t kMfMenuBarBreak = 0x20, kMfMenuBreak = 0x40, kMfSeparator = 0x800, kMfHelp = 0x4000;

// First half of the keys in m_seen, which lets a dialog and a menu share a number. Pictures are
// split further by kind in ParseImage.
enum ResType { kDialog = 1, kMenu = 2, kString = 3, kImage = 4 };

// Statements of a dialog body that make one control: window class, default
// style, and whether the statement starts with a text.
struct ControlKind {
    const char* keyword;
    const char32_t* className;
    std::uint32_t style;
    bool hasText;
};

// ParseControl adds child and visible to these styles: LTEXT becomes 0x50000000 | 0x00020000 =
// 0x50020000. Keywords must be in upper case here, as the script's word is upper-cased before the
// comparison. CONTROL and ICON are missing because their arguments come in a different order.
const ControlKind kControls[] = {
    {"LTEXT", U"Static", 0x0 | kWsGroup, true},
    {"RTEXT", U"Static", 0x2 | kWsGroup, true},
    {"CTEXT", U"Static", 0x1 | kWsGroup, true},
    {"PUSHBUTTON", U"Button", 0x0 | kWsTabStop, true},
    {"DEFPUSHBUTTON", U"Button", 0x1 | kWsTabStop, true},
    {"PUSHBOX", U"Button", 0xA | kWsTabStop, true},
    {"CHECKBOX", U"Button", 0x2 | kWsTabStop, true},
    {"AUTOCHECKBOX", U"Button", 0x3 | kWsTabStop, true},
    {"STATE3", U"Button", 0x5 | kWsTabStop, true},
    {"AUTO3STATE", U"Button", 0x6 | kWsTabStop, true},
    {"RADIOBUTTON", U"Button", 0x4 | kWsTabStop, true},
    {"AUTORADIOBUTTON", U"Button", 0x9 | kWsTabStop, true},
    {"GROUPBOX", U"Button", 0x7, true},
    {"EDITTEXT", U"Edit", 0x0 | kWsBorder | kWsTabStop, false},
    {"COMBOBOX", U"ComboBox", 0x1 | kWsTabStop, false},
    {"LISTBOX", U"ListBox", 0x1 | kWsBorder, false},
    {"SCROLLBAR", U"ScrollBar", 0x0, false},
};

// Predefined class names CONTROL accepts as keywords.
const std::map<std::string, std::u32string> kClassKeywords = {
    {"BUTTON", U"Button"}, {"EDIT", U"Edit"}, {"STATIC", U"Static"},
    {"LISTBOX", U"ListBox"}, {"SCROLLBAR", U"ScrollBar"}, {"COMBOBOX", U"ComboBox"},
};

std::string Upper(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Describe(const Token& t)
{
    switch (t.kind) {
    case TokKind::End: return "end of file";
    case TokKind::String: return "a string";
    default: return "'" + t.text + "'";
    }
}

} // namespace

CRcParser::CRcParser(const CRcLexer& lexer)
    : m_lexer(lexer)
{
}

// Looking past the end gives the last token again, which is End in a list made by LexText. The
// list must not be empty, or size() - 1 would wrap around.
const Token& CRcParser::Peek(size_t ahead) const
{
    size_t i = std::min(m_pos + ahead, m_tokens->size() - 1);
    return (*m_tokens)[i];
}

// Does not move past End, so every later read sees End again. The reference points into the
// caller's list and stays valid after further reads, which lets callers keep a token for a later
// error message.
const Token& CRcParser::Next()
{
    const Token& t = Peek();
    if (t.kind != TokKind::End)
        ++m_pos;
    return t;
}

void CRcParser::Fail(const Token& at, const std::string& message) const
{
    throw RcError(at.file, at.line, message);
}

bool CRcParser::IsWord(const Token& t, const char* word) const
{
    return t.kind == TokKind::Ident && Upper(t.text) == word;
}

bool CRcParser::AcceptWord(const char* word)
{
    if (!IsWord(Peek(), word))
        return false;
    Next();
    return true;
}

bool CRcParser::AcceptPunct(const char* p)
{
    if (Peek().kind != TokKind::Punct || Peek().text != p)
        return false;
    Next();
    return true;
}

void CRcParser::ExpectPunct(const char* p)
{
    if (!AcceptPunct(p))
        Fail(Peek(), std::string("expected '") + p + "' but found " + Describe(Peek()));
}

void CRcParser::ExpectBegin()
{
    if (!AcceptWord("BEGIN") && !AcceptPunct("{"))
        Fail(Peek(), "expected BEGIN but found " + Describe(Peek()));
}

bool CRcParser::AcceptEnd()
{
    return AcceptWord("END") || AcceptPunct("}");
}

// The three operators have equal rank and work from left to right, unlike in C: 4 | 1 + 4 is (4 |
// 1) + 4 = 9, where C gives 5. Another order needs brackets.
std::int64_t CRcParser::Expr()
{
    std::int64_t v = Term();
    for (;;) {
        if (AcceptPunct("|"))
            v |= Term();
        else if (AcceptPunct("+"))
            v += Term();
        else if (AcceptPunct("-"))
            v -= Term();
        else
            return v;
    }
}

// Prefixes bind tighter than the operators in Expr and may be stacked. NOT equals ~ here; in a
// style list, Style takes a leading NOT first and makes it clear bits instead.
std::int64_t CRcParser::Term()
{
    if (AcceptPunct("-"))
        return -Term();
    if (AcceptPunct("~"))
        return ~Term();
    if (AcceptWord("NOT"))
        return ~Term();
    return Primary();
}

std::int64_t CRcParser::Primary()
{
    const Token& t = Next();
    if (t.kind == TokKind::Number)
        return t.value;
    if (t.kind == TokKind::Punct && t.text == "(") {
        std::int64_t v = Expr();
        ExpectPunct(")");
        return v;
    }
    if (t.kind == TokKind::Ident) {
        // Names with a #define were already replaced by the lexer, so a name that gets here is
        // either built in or undefined.
        if (auto v = BuiltinSymbol(t.text))
            return *v;
        Fail(t, "undefined symbol " + t.text);
    }
    Fail(t, "expected a number but found " + Describe(t));
}

// A style list: terms are or-ed into the default, NOT terms clear bits of it.
std::uint32_t CRcParser::Style(std::uint32_t base)
{
    // Terms act from left to right: a base of 0x50000000 with NOT 0x10000000 | 0x00020000 becomes
    // 0x40000000, then 0x40020000. NOT covers one number or one bracketed expression. At least one
    // term is required.
    std::uint32_t v = base;
    do {
        if (AcceptWord("NOT"))
            v &= ~static_cast<std::uint32_t>(Primary());
        else
            v |= static_cast<std::uint32_t>(Term());
    } while (AcceptPunct("|"));
    return v;
}

std::u32string CRcParser::String()
{
    const Token& t = Next();
    if (t.kind != TokKind::String)
        Fail(t, "expected a string but found " + Describe(t));
    return t.str;
}

std::uint32_t CRcParser::ResourceId(const Token& at, std::int64_t value)
{
    if (value <= 0 || value > 0xFFFF)
        Fail(at, "resource id " + std::to_string(value) + " is out of range 1..65535");
    return static_cast<std::uint32_t>(value);
}

void CRcParser::SkipMemoryOptions()
{
    static const char* options[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD",
                                    "LOADONCALL", "SHARED", "NONSHARED"};
    // Starts over until a whole pass matches nothing, so the words may come in any order.
    for (bool again = true; again;) {
        again = false;
        for (const char* o : options)
            if (AcceptWord(o))
                again = true;
    }
}

Script CRcParser::Parse(const std::vector<Token>& tokens)
{
    // The list is held by pointer and must outlive the call. The other members are reset so that
    // the parser can be used again.
    m_tokens = &tokens;
    m_pos = 0;
    m_script = Script();
    m_seen.clear();
    while (Peek().kind != TokKind::End) {
        const Token& first = Peek();
        // LANGUAGE and STRINGTABLE have no number in front, so they must be tested before Expr
        // reads an id and tries them as symbols. The language itself is dropped.
        if (AcceptWord("LANGUAGE")) {
            Expr();
            ExpectComma();
            Expr();
            continue;
        }
        if (AcceptWord("STRINGTABLE")) {
            ParseStringTable();
            continue;
        }
        if (first.kind != TokKind::Ident && first.kind != TokKind::Number)
            Fail(first, "expected a resource id but found " + Describe(first));
        std::uint32_t id = ResourceId(first, Expr());
        const Token& type = Next();
        std::string word = type.kind == TokKind::Ident ? Upper(type.text) : std::string();
        if (word == "DIALOGEX" || word == "DIALOG")
            ParseDialog(id, word == "DIALOGEX");
        else if (word == "MENU")
            ParseMenu(id);
        else if (word == "ICON")
            ParseImage(id, ImageKind::Icon, type);
        else if (word == "BITMAP")
            ParseImage(id, ImageKind::Bitmap, type);
        else if (word == "CURSOR")
            ParseImage(id, ImageKind::Cursor, type);
        else
            Fail(type, "unknown resource type " + Describe(type));
    }
    // Merges the entries of all string tables into one list in id order. Ids are unique by now, so
    // the unstable sort has no ties to shuffle.
    std::sort(m_script.strings.begin(), m_script.strings.end(),
              [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
    return std::move(m_script);
}

void CRcParser::ParseDialog(std::uint32_t id, bool ex)
{
    const Token& at = Peek();
    if (!m_seen.insert({kDialog, id}).second)
        Fail(at, "dialog " + std::to_string(id) + " defined twice");
    SkipMemoryOptions();
    Dialog dlg;
    dlg.id = id;
    dlg.x = static_cast<int>(Expr());
    ExpectComma();
    dlg.y = static_cast<int>(Expr());
    ExpectComma();
    dlg.cx = static_cast<int>(Expr());
    ExpectComma();
    dlg.cy = static_cast<int>(Expr());
    // DIALOGEX may carry a fifth number after the size; it is read past and dropped.
    if (ex && AcceptPunct(","))
        Expr();
    bool styled = false, captioned = false, font = false;
    // Holds only while no STYLE statement follows, as that starts from 0 and replaces it. With
    // CAPTION and FONT but no STYLE the result is 0x80880000 | 0x00C00000 | 0x40 = 0x80C80040.
    std::uint32_t style = kWsPopup | kWsBorder | kWsSysMenu;
    // These statements may come in any order, and a repeated one replaces the earlier value. The
    // first other token ends the loop and must open the body.
    for (;;) {
        if (AcceptWord("STYLE")) {
            style = Style(0);
            styled = true;
        } else if (AcceptWord("EXSTYLE")) {
            dlg.exStyle = Style(0);
        } else if (AcceptWord("CAPTION")) {
            dlg.caption = String();
            captioned = true;
        } else if (AcceptWord("FONT")) {
            dlg.fontSize = static_cast<int>(Expr());
            ExpectComma();
            dlg.fontFace = String();
            // Weight and italic come as a pair, and a charset can only follow them. What is left
            // out stays 0.
            if (AcceptPunct(",")) {
                dlg.fontWeight = static_cast<int>(Expr());
                ExpectComma();
                dlg.fontItalic = static_cast<int>(Expr());
                if (AcceptPunct(","))
                    dlg.fontCharset = static_cast<int>(Expr());
            }
            font = true;
        } else if (AcceptWord("MENU")) {
            dlg.menuId = ResourceId(Peek(), Expr());
        } else if (AcceptWord("CLASS")) {
            dlg.className = String();
        } else if (AcceptWord("LANGUAGE")) {
            Expr();
            ExpectComma();
            Expr();
        } else if (AcceptWord("CHARACTERISTICS") || AcceptWord("VERSION")) {
            Expr();
        } else {
            break;
        }
    }
    // As the Windows compiler does: a caption implies a title bar, a font
    // statement the set-font style.
    if (captioned && !styled)
        style |= kWsCaption;
    if (font)
        style |= kDsSetFont;
    dlg.style = style;
    ExpectBegin();
    while (!AcceptEnd()) {
        // Tested before ParseControl, which would report a bad control statement without naming
        // the open dialog.
        if (Peek().kind == TokKind::End)
            Fail(Peek(), "dialog " + std::to_string(id) + " is not closed by END");
        ParseControl(dlg);
    }
    m_script.dialogs.push_back(std::move(dlg));
}

void CRcParser::ParseControl(Dialog& dlg)
{
    const Token& kw = Next();
    if (kw.kind != TokKind::Ident)
        Fail(kw, "expected a control statement but found " + Describe(kw));
    std::string word = Upper(kw.text);
    DialogItem item;
    auto textOrOrdinal = [&]() {
        if (Peek().kind == TokKind::String)
            item.text = String();
        else
            item.textOrdinal = static_cast<std::uint32_t>(Expr());
    };
    auto rect = [&]() {
        item.x = static_cast<int>(Expr());
        ExpectComma();
        item.y = static_cast<int>(Expr());
        ExpectComma();
        item.cx = static_cast<int>(Expr());
        ExpectComma();
        item.cy = static_cast<int>(Expr());
    };
    const std::uint32_t base = kWsChild | kWsVisible;
    if (word == "CONTROL") {
        textOrOrdinal();
        ExpectComma();
        // Control ids are not range checked as resource ids are: -1 is stored as 0xFFFFFFFF.
        item.id = static_cast<std::uint32_t>(Expr());
        ExpectComma();
        const Token& cls = Next();
        if (cls.kind == TokKind::String)
            item.className = cls.str;
        else if (cls.kind == TokKind::Ident && kClassKeywords.count(Upper(cls.text)))
            item.className = kClassKeywords.at(Upper(cls.text));
        else
            Fail(cls, "expected a window class but found " + Describe(cls));
        ExpectComma();
        // CONTROL gets no default style for its class, just child and visible, and its style list
        // is required.
        item.style = Style(base);
        ExpectComma();
        rect();
        if (AcceptPunct(","))
            item.exStyle = Style(0);
    } else if (word == "ICON") {
        textOrOrdinal();
        ExpectComma();
        item.id = static_cast<std::uint32_t>(Expr());
        ExpectComma();
        item.x = static_cast<int>(Expr());
        ExpectComma();
        item.y = static_cast<int>(Expr());
        item.className = U"Static";
        item.style = base | 0x3;
        // The size is optional for ICON and stays 0 when left out. A style, and then an extended
        // style, can follow only after both width and height.
        if (AcceptPunct(",")) {
            item.cx = static_cast<int>(Expr());
            ExpectComma();
            item.cy = static_cast<int>(Expr());
            if (AcceptPunct(","))
                item.style = Style(item.style);
            if (AcceptPunct(","))
                item.exStyle = Style(0);
        }
    } else {
        auto it = std::find_if(std::begin(kControls), std::end(kControls),
                               [&](const ControlKind& k) { return word == k.keyword; });
        if (it == std::end(kControls))
            Fail(kw, "unknown control statement " + kw.text);
        if (it->hasText) {
            item.text = String();
            ExpectComma();
        }
        item.id = static_cast<std::uint32_t>(Expr());
        ExpectComma();
        rect();
        item.className = it->className;
        item.style = base | it->style;
        if (AcceptPunct(",")) {
            // A combo box's default type (CBS_SIMPLE) gives way to a type the
            // script names, as CBS_DROPDOWN must not turn into CBS_DROPDOWNLIST.
            const std::uint32_t typeMask = std::strcmp(it->keyword, "COMBOBOX") == 0 ? 0x3u : 0u;
            // A combo box's two type bits are cleared before the list is applied and put back if
            // the list sets neither: a list of 0x2 gives type 2 rather than 1 | 2 = 3, while a
            // list of other bits alone keeps type 1. Other controls have mask 0 and keep their
            // defaults unless NOT clears them.
            item.style = Style(item.style & ~typeMask);
            if (typeMask && !(item.style & typeMask))
                item.style |= it->style & typeMask;
        }
        if (AcceptPunct(","))
            item.exStyle = Style(0);
    }
    dlg.items.push_back(std::move(item));
}

void CRcParser::ParseMenu(std::uint32_t id)
{
    const Token& at = Peek();
    if (!m_seen.insert({kMenu, id}).second)
        Fail(at, "menu " + std::to_string(id) + " defined twice");
    SkipMemoryOptions();
    Menu menu;
    menu.id = id;
    ExpectBegin();
    menu.topCount = ParseMenuItems(menu, 0);
    m_script.menus.push_back(std::move(menu));
}

// Entries go into one flat list, and the return value counts this level alone. Take a popup A
// holding an item and a popup B of two items, followed by one more top item: that gives six
// entries, childCount 2 for A and for B, and topCount 2.
std::uint32_t CRcParser::ParseMenuItems(Menu& menu, int depth)
{
    std::uint32_t count = 0;
    auto options = [&](std::uint32_t& flags) {
        for (;;) {
            // Commas before options are optional, and the options may come in any order.
            AcceptPunct(",");
            if (AcceptWord("CHECKED"))
                flags |= kMfChecked;
            else if (AcceptWord("GRAYED"))
                flags |= kMfGrayed;
            else if (AcceptWord("INACTIVE"))
                flags |= kMfDisabled;
            else if (AcceptWord("MENUBARBREAK"))
                flags |= kMfMenuBarBreak;
            else if (AcceptWord("MENUBREAK"))
                flags |= kMfMenuBreak;
            else if (AcceptWord("HELP"))
                flags |= kMfHelp;
            else
                return;
        }
    };
    while (!AcceptEnd()) {
        const Token& kw = Next();
        MenuEntry entry;
        if (IsWord(kw, "POPUP")) {
            entry.text = String();
            entry.flags = kMfPopup;
            options(entry.flags);
            // Kept as an index because the recursive call appends to the same vector and may move
            // its storage, which would leave a reference dangling. The child count is known only
            // after that call.
            size_t at = menu.entries.size();
            menu.entries.push_back(entry);
            ExpectBegin();
            std::uint32_t children = ParseMenuItems(menu, depth + 1);
            menu.entries[at].childCount = children;
        } else if (IsWord(kw, "MENUITEM")) {
            if (AcceptWord("SEPARATOR")) {
                entry.flags = kMfSeparator;
            } else {
                entry.text = String();
                ExpectComma();
                entry.id = static_cast<std::uint32_t>(Expr());
                options(entry.flags);
            }
            menu.entries.push_back(entry);
        } else if (kw.kind == TokKind::End) {
            Fail(kw, "menu " + std::to_string(menu.id) + " is not closed by END");
        } else {
            Fail(kw, "expected POPUP, MENUITEM or END but found " + Describe(kw));
        }
        ++count;
    }
    return count;
}

void CRcParser::ParseStringTable()
{
    SkipMemoryOptions();
    while (AcceptWord("LANGUAGE") || AcceptWord("CHARACTERISTICS") || AcceptWord("VERSION")) {
        Expr();
        if (AcceptPunct(","))
            Expr();
    }
    ExpectBegin();
    while (!AcceptEnd()) {
        const Token& at = Peek();
        if (at.kind == TokKind::End)
            Fail(at, "STRINGTABLE is not closed by END");
        std::int64_t value = Expr();
        // Unlike the numbers checked by ResourceId, a string id may be 0.
        if (value < 0 || value > 0xFFFF)
            Fail(at, "string id " + std::to_string(value) + " is out of range 0..65535");
        auto id = static_cast<std::uint32_t>(value);
        AcceptPunct(",");
        // m_seen lasts for the whole Parse, so an id may not recur in another STRINGTABLE either.
        if (!m_seen.insert({kString, id}).second)
            Fail(at, "string " + std::to_string(id) + " defined twice");
        m_script.strings.push_back({id, String()});
    }
}

void CRcParser::ParseImage(std::uint32_t id, ImageKind kind, const Token& at)
{
    // Icon 5 and bitmap 5 may both exist: the kinds give the keys 41, 42 and 43, which cannot
    // collide with the plain ResType values used elsewhere.
    if (!m_seen.insert({kImage * 10 + static_cast<int>(kind), id}).second)
        Fail(at, "picture " + std::to_string(id) + " defined twice");
    SkipMemoryOptions();
    const Token& nameTok = Next();
    if (nameTok.kind != TokKind::String)
        Fail(nameTok, "expected a file name in quotes but found " + Describe(nameTok));
    std::string name;
    // Each code point is cast to one char for Resolve, which holds for ASCII alone. Backslashes
    // become slashes, so a decoded name res\a.ico is looked up as res/a.ico.
    for (char32_t c : nameTok.str) {
        if (c >= 0x80)
            Fail(nameTok, "picture file names are plain ASCII");
        name += static_cast<char>(c == U'\\' ? U'/' : c);
    }
    // Searched from the file the name token carries, so a picture named in an included script is
    // found beside that script.
    std::string path = m_lexer.Resolve(nameTok.file, name);
    if (path.empty())
        Fail(nameTok, "cannot find picture file \"" + name + "\"");
    std::ifstream in(path, std::ios::binary);
    Image image;
    image.id = id;
    image.kind = kind;
    image.path = path;
    image.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no bytes either and also ends here.
    if (image.bytes.empty())
        Fail(nameTok, "picture file \"" + name + "\" is empty");
    m_script.images.push_back(std::move(image));
}

} // namespace rc
