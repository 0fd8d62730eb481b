/*
 * Tests the registry through which one window creates another without knowing its class. A creator
 * is registered under a slot key, Create runs it with the parent, and the caller gets a plain
 * window that it casts to the role it needs. The message bar has its own creator, apart from the
 * slots.
 */
#include "core/roles/PeerWindows.h"

#include "core/roles/MessageBarRole.h"

#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

namespace {

// A role a peer window fills, as its owner sees it.
class IPlaybackRole
{
public:
    virtual ~IPlaybackRole() = default;
    virtual int Answer() = 0;
};

// Stands for a window that is both a CWnd and a role. It keeps the parent it was given so that the
// test can compare it.
class PeerPlayback : public CWnd, public IPlaybackRole
{
public:
    explicit PeerPlayback(CWnd* parent) : parent(parent) {}
    int Answer() override { return 42; }
    CWnd* parent;
};

TEST(PeerWindows, OwnerCreatesByTheSlotAndReachesTheRole)
{
    CPeerWindows windows;
    windows.Register(SLOT_PLAYBACK, [](CWnd* parent) { return std::make_unique<PeerPlayback>(parent); });
    CWnd owner;
    std::unique_ptr<CWnd> created = windows.Create(SLOT_PLAYBACK, &owner);
    // A cast between two unrelated bases of the same object, which needs dynamic_cast; it gives
    // null if the created window does not fill the role.
    auto* role = dynamic_cast<IPlaybackRole*>(created.get());
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->Answer(), 42);
    EXPECT_EQ(static_cast<PeerPlayback*>(created.get())->parent, &owner);
}

TEST(PeerWindows, UnregisteredOrOutOfTableSlotCreatesNothing)
{
    CPeerWindows windows;
    // kPeerWindowKeys is the first value past the end of the table, so this registration must be
    // ignored, and Create with the same key gives null. The value -1 probes the other end.
    windows.Register(static_cast<WindowSlot>(kPeerWindowKeys), [](CWnd*) { return std::make_unique<CWnd>(); });
    EXPECT_FALSE(windows.CanCreate(SLOT_ALARM));
    EXPECT_EQ(windows.Create(SLOT_ALARM, nullptr), nullptr);
    EXPECT_EQ(windows.Create(static_cast<WindowSlot>(kPeerWindowKeys), nullptr), nullptr);
    EXPECT_EQ(windows.Create(static_cast<WindowSlot>(-1), nullptr), nullptr);
}

TEST(PeerWindows, WindowWithoutATableSlotHasAKeyAfterTheSlots)
{
    CPeerWindows windows;
    // This key has no window slot but still lies inside the table, so it can be registered and
    // created like a slot.
    windows.Register(PEER_ALARM_OUT, [](CWnd*) { return std::make_unique<CWnd>(); });
    EXPECT_TRUE(windows.CanCreate(PEER_ALARM_OUT));
    EXPECT_NE(windows.Create(PEER_ALARM_OUT, nullptr), nullptr);
}

TEST(PeerWindows, EmptyCreatorUnregisters)
{
    CPeerWindows windows;
    windows.Register(SLOT_PICTURE, [](CWnd*) { return std::make_unique<CWnd>(); });
    EXPECT_TRUE(windows.CanCreate(SLOT_PICTURE));
    // An empty creator takes the earlier one away, so CanCreate reports false again.
    windows.Register(SLOT_PICTURE, {});
    EXPECT_FALSE(windows.CanCreate(SLOT_PICTURE));
}

}  // namespace

namespace {

// A minimal bar whose open flag follows Start and Close. It ignores the parent, which lets the
// test start it with null.
class CountingBar : public IMessageBarRole
{
public:
    void Start(CWnd*) override { open = true; }
    bool IsOpen() const override { return open; }
    void Reposition() override {}
    void AddMessage(COLORREF, const CString&) override {}
    void Close() override { open = false; }
    bool open = false;
};

TEST(PeerWindows, MessageBarComesFromItsCreatorOnly)
{
    CPeerWindows windows;
    // Without a registered creator the result is null, so callers have to check it.
    EXPECT_EQ(windows.CreateMessageBar(), nullptr);
    windows.RegisterMessageBar([] { return std::make_unique<CountingBar>(); });
    std::unique_ptr<IMessageBarRole> bar = windows.CreateMessageBar();
    ASSERT_NE(bar, nullptr);
    bar->Start(nullptr);
    EXPECT_TRUE(bar->IsOpen());
}

} // namespace
