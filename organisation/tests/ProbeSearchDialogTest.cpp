// Blind probes of the device search dialog: find-next over its entries by
// kind and exact text, its failure texts and the restart of the hits.

#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tree/SearchDlg.h"
#include "res/resource.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Drives find-next over five hand-made entries hung on the items of three devices. SetUp fills the
// tree first, because the entries hold item handles. Each probe then sets the kind boxes with
// Ticks, presses the button through FindNext and compares the tree's selected item, while refusals
// are read back from the recorded message boxes.
class ProbeSearchDialog : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        Build([](CTreeWorldBuilder& b) {
            IFLXmlNode* a = b.Department(nullptr, 1, "A");
            // A device is shown (and has an item) only with a channel.
            b.Device(a, "DA", "Alpha", 1, 10);
            b.Device(a, "DB", "Beta", 1, 20);
            b.Device(a, "DC", "Gamma", 1, 30);
        });
        Fill();
        m_a = m_tree.FindItemById(2, "DA");
        m_b = m_tree.FindItemById(2, "DB");
        m_c = m_tree.FindItemById(2, "DC");
        // A fatal failure in SetUp makes gtest skip the test body, so no probe runs with a null
        // item that would equal "nothing selected".
        ASSERT_TRUE(m_a && m_b && m_c);
        ASSERT_TRUE(m_dialog.Create(CSearchDLg::IDD, &m_parent));
        m_dialog.SetTree(&m_tree);
        auto entry = [](int kind, HTREEITEM item, const wchar_t* text) {
            tagSearchItem e;
            e.kind = kind;
            e.item = item;
            e.text = text;
            return e;
        };
        // Kind 1 answers to the ID box, 2 to the name box and 3 to the IP box. Hits come in the
        // order of this list, so reordering it changes the items the probes expect.
        m_dialog.SearchList() = {entry(1, m_a, L"D100"), entry(2, m_a, L"Gate"), entry(3, m_b, L"10.0.0.5"),
                                 entry(2, m_b, L"gate two"), entry(1, m_c, L"X-gate")};
    }
    void TearDown() override
    {
        // The window goes first, while the inherited tree and context it was given or registered
        // with still exist.
        m_dialog.DestroyWindow();
        TreeFixture::TearDown();
    }

    void Ticks(bool id, bool name, bool ip)
    {
        m_dialog.CheckDlgButton(IDC_SEARCH_BY_ID, id ? BST_CHECKED : BST_UNCHECKED);
        m_dialog.CheckDlgButton(IDC_SEARCH_BY_NAME, name ? BST_CHECKED : BST_UNCHECKED);
        m_dialog.CheckDlgButton(IDC_SEARCH_BY_IP, ip ? BST_CHECKED : BST_UNCHECKED);
    }
    // Find next through the button. A find that never returns would stop
    // every later test, so a guard ends the process with a message instead.
    HTREEITEM FindNext(const wchar_t* text)
    {
        m_dialog.GetDlgItem(IDC_SEARCH_TEXT)->SetWindowText(text);
        // Atomic because the guard thread reads it while the test thread writes it.
        std::atomic<bool> done{false};
        std::thread guard([&done] {
            // 200 waits of 50 ms make the 10 s limit. Polling in short steps lets the guard end
            // soon after the find returns, so the join below costs at most about one step.
            for (int i = 0; i < 200 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!done) {
                std::fprintf(stderr, "ProbeSearchDialog: Find next did not return within 10 s\n");
                // _Exit runs no destructors and need not flush streams, so the message is flushed
                // by hand first.
                std::fflush(stderr);
                std::_Exit(1);
            }
        });
        // SendMessage returns after the handler has run, so the selection read below is already
        // the result of this find.
        m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEARCH_FIND_NEXT, BN_CLICKED),
                             HandleToLParam(m_dialog.GetDlgItem(IDC_SEARCH_FIND_NEXT)->GetSafeHwnd()));
        done = true;
        // The thread must be joined before it goes out of scope: destroying a joinable std::thread
        // terminates the process.
        guard.join();
        return m_tree.GetSelectedItem();
    }
    std::vector<std::pair<CString, CString>> Boxes() const
    {
        std::vector<std::pair<CString, CString>> boxes;
        for (const kavo::CMessageBoxRequest& box : m_boxes.MessageBoxes()) {
            // The mask 0xF0 keeps the icon bits of the box type and drops the button bits.
            EXPECT_EQ(box.type & 0xF0, MB_ICONEXCLAMATION);
            boxes.emplace_back(box.text, box.caption);
        }
        return boxes;
    }

    // Declared before the hook that refers to it, so it is built earlier and destroyed later.
    kavo::CRecordingResponder m_boxes;
    kavo::CScopedUiResponder m_hook{m_boxes};
    CSearchDLg m_dialog;
    HTREEITEM m_a, m_b, m_c;
};

} // namespace

TEST_F(ProbeSearchDialog, InitialisationTicksNameAndTakesSlot17)
{
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_SEARCH_BY_NAME), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_SEARCH_BY_ID), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_SEARCH_BY_IP), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(m_context->GetWindow(SLOT_SEARCH), &m_dialog);
    CString caption;
    m_dialog.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"Search"));
}

TEST_F(ProbeSearchDialog, NoKindOrNoTextIsRefused)
{
    // "Gate" would match an entry, so the first refusal comes from the missing kind alone. The
    // second find has a kind but no text.
    Ticks(false, false, false);
    FindNext(L"Gate");
    Ticks(false, true, false);
    FindNext(L"");
    EXPECT_EQ(Boxes(), (std::vector<std::pair<CString, CString>>{{L"Please select search type!", L"System Prompt"},
                                                                 {L"SearchName cann't empty!", L"System Prompt"}}));
    EXPECT_FALSE(m_tree.GetSelectedItem());
}

TEST_F(ProbeSearchDialog, OnlyTheTickedKindsHit)
{
    Ticks(true, false, true);
    EXPECT_EQ(FindNext(L"0"), m_a);
    EXPECT_EQ(FindNext(L"0"), m_b);
    EXPECT_EQ(FindNext(L"0"), m_a) << "wraps to the first hit";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProbeSearchDialog, LetterCaseCounts)
{
    Ticks(false, true, false);
    FindNext(L"GATE");
    EXPECT_EQ(Boxes(), (std::vector<std::pair<CString, CString>>{{L"Can't find next!", L"System Prompt"}}));
}

TEST_F(ProbeSearchDialog, NewTicksStartTheHitsAgainAndOneHitRepeats)
{
    // By name "ate" hits "Gate" and "gate two", and the ID box adds "X-gate". If the position
    // survived the change of ticks, the third find would give m_c instead of m_a.
    Ticks(false, true, false);
    EXPECT_EQ(FindNext(L"ate"), m_a);
    EXPECT_EQ(FindNext(L"ate"), m_b);
    Ticks(true, true, false);
    EXPECT_EQ(FindNext(L"ate"), m_a) << "only the ticks changed: the hits start again";
    EXPECT_EQ(FindNext(L"ate"), m_b);
    EXPECT_EQ(FindNext(L"ate"), m_c);

    Ticks(false, true, false);
    EXPECT_EQ(FindNext(L"two"), m_b);
    EXPECT_EQ(FindNext(L"two"), m_b);
    EXPECT_EQ(FindNext(L"two"), m_b);
}
