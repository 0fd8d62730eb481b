/*
 * Checks which windows get their text replaced when a dialog is translated. The fixture writes a
 * small language file, selects it and creates a real dialog, to which the tests add children of
 * various classes. Translation looks up the current text of the dialog and of its direct children,
 * and the tests then read the texts back. The translated words end in "-T", which separates a
 * replaced text from one left alone.
 */
#include "core/language/InitLanguage.h"
#include "core/tests/LangTestFolder.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const CRuntimeClass kEditClass = {"CEdit", 0, 0xFFFF, nullptr, &CWnd::GetThisClass};
const CRuntimeClass kComboClass = {"CComboBox", 0, 0xFFFF, nullptr, &CWnd::GetThisClass};
// A runtime class names its base through a function that returns it, so each base needs a function
// of its own.
const CRuntimeClass* EditBase() { return &kEditClass; }
const CRuntimeClass* ComboBase() { return &kComboClass; }

// A window object that reports a framework class of the given name and base,
// as the control classes and the program's own subclasses do.
class CNamedWnd : public CWnd
{
public:
    CNamedWnd(const char* className, const CRuntimeClass* (*base)())
        : m_class{className, static_cast<int>(sizeof(CNamedWnd)), 0xFFFF, nullptr, base}
    {
    }
    // The description belongs to the object rather than to the C++ type, so one class can pose as
    // many framework classes.
    const CRuntimeClass* GetRuntimeClass() const override { return &m_class; }

private:
    CRuntimeClass m_class;
};

std::wstring TextOf(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}

class TranslateWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.WriteLanguage("Chinese", "[String]\nSettings=Settings-T\nText=Text-T\nInner=Inner-T\n");
        m_folder.Select(1);
        ASSERT_TRUE(m_dialog.CreateEx(0, AfxRegisterWndClass(0), L"Settings", WS_POPUP, CRect(0, 0, 300, 300),
                                      nullptr, 0));
    }
    void TearDown() override
    {
        // The windows are destroyed while their C++ objects still exist, the children ahead of the
        // dialog that owns them.
        for (auto& child : m_children)
            child->DestroyWindow();
        m_dialog.DestroyWindow();
    }

    CWnd* AddChild(std::unique_ptr<CWnd> child, LPCTSTR windowClass, CWnd* parent)
    {
        // Ids count up from 100 in the order of creation, so each child gets one of its own.
        const UINT id = 100 + static_cast<UINT>(m_children.size());
        EXPECT_TRUE(child->CreateEx(0, windowClass, L"Text", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), parent, id));
        m_children.push_back(std::move(child));
        // The pointer stays valid when the vector grows, since the vector moves the owning
        // pointers and not the windows.
        return m_children.back().get();
    }

    CLangTestFolder m_folder;
    CWnd m_dialog;
    std::vector<std::unique_ptr<CWnd>> m_children;
};

// What exempts a child is its own framework class being exactly CEdit or CComboBox. A subclass of
// either is translated, and so is a plain window object on an Edit or ComboBox window, so neither
// the base class nor the window class decides.
TEST_F(TranslateWindow, TranslatesCaptionAndChildrenButPlainEditAndComboBoxes)
{
    struct Case
    {
        const char* frameworkClass; // nullptr: no class object of its own
        const CRuntimeClass* (*base)();
        LPCTSTR windowClass;
        std::wstring expected;
    };
    const Case cases[] = {
        {"CEdit", &CWnd::GetThisClass, L"Edit", L"Text"},
        {"CComboBox", &CWnd::GetThisClass, L"ComboBox", L"Text"},
        {"CSkinCbx", &ComboBase, L"ComboBox", L"Text-T"},
        {"CAutoSelectCmb", &ComboBase, L"ComboBox", L"Text-T"},
        {"CDateEdit", &EditBase, L"Edit", L"Text-T"},
        {"CListEdit", &EditBase, L"Edit", L"Text-T"},
        {nullptr, nullptr, L"Edit", L"Text-T"},
        {nullptr, nullptr, L"ComboBox", L"Text-T"},
        {"CButton", &CWnd::GetThisClass, L"Button", L"Text-T"},
        {"CStatic", &CWnd::GetThisClass, L"Static", L"Text-T"},
    };
    std::vector<CWnd*> children;
    for (const Case& c : cases) {
        // A row without a framework class gets a bare CWnd, which reports the general window class
        // whatever control it wraps.
        std::unique_ptr<CWnd> object =
            c.frameworkClass ? std::make_unique<CNamedWnd>(c.frameworkClass, c.base) : std::make_unique<CWnd>();
        children.push_back(AddChild(std::move(object), c.windowClass, &m_dialog));
    }

    CInitLanguage::GetInstance()->TranslateWindow(&m_dialog);

    EXPECT_EQ(TextOf(m_dialog), L"Settings-T");
    // The children were added in the order of the table, so one index serves both.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TextOf(*children[i]), cases[i].expected) << (cases[i].frameworkClass ? cases[i].frameworkClass : "plain");
}

// One call reaches one level down. The first changes "Inner" but leaves the "Text" below it; the
// second, given the inner window as its root, changes that too.
TEST_F(TranslateWindow, GrandchildrenWaitForTheirOwnDialog)
{
    CWnd* inner = AddChild(std::make_unique<CWnd>(), AfxRegisterWndClass(0), &m_dialog);
    inner->SetWindowText(L"Inner");
    CWnd* grandchild = AddChild(std::make_unique<CWnd>(), L"Static", inner);

    CInitLanguage::GetInstance()->TranslateWindow(&m_dialog);
    EXPECT_EQ(TextOf(*inner), L"Inner-T");
    EXPECT_EQ(TextOf(*grandchild), L"Text");

    CInitLanguage::GetInstance()->TranslateWindow(inner);
    EXPECT_EQ(TextOf(*grandchild), L"Text-T");
}

TEST_F(TranslateWindow, EmptyCaptionsStayEmpty)
{
    m_dialog.SetWindowText(L"");
    CWnd* child = AddChild(std::make_unique<CWnd>(), L"Static", &m_dialog);
    child->SetWindowText(L"");
    CInitLanguage::GetInstance()->TranslateWindow(&m_dialog);
    EXPECT_EQ(TextOf(m_dialog), L"");
    EXPECT_EQ(TextOf(*child), L"");
    // A null window must be accepted; returning from the call is the whole check.
    CInitLanguage::GetInstance()->TranslateWindow(nullptr);
}

} // namespace
