#pragma once

#include "core/roles/WindowSlots.h"

#include <array>
#include <functional>
#include <memory>

class CWnd;

// Creates a window for an owner whose folder is a peer of the window's own
// (the bottom bar owns the playback window, the map, the alarm centre and the
// alarm and task editors; the playback container holds the alarm search
// page). The owner asks by the window-table slot of the class and holds what
// comes back by its role interfaces; the application, the one folder that
// sees every class, registers the creators before the context is built.
// Windows created across peer folders that hold no slot of the window table
// are registered under keys after the table's slots.
inline constexpr WindowSlot PEER_ALARM_OUT = static_cast<WindowSlot>(WINDOW_SLOT_COUNT); // CAlarmOutDlg
// Key WINDOW_SLOT_COUNT + 1: the map's pop-up video window (MapTargets.h).
// The playback container's alarm search page.
inline constexpr WindowSlot PEER_SEARCH_ALARM = static_cast<WindowSlot>(WINDOW_SLOT_COUNT + 2); // CSearchAlarmDlg
// Key WINDOW_SLOT_COUNT + 3: the settings panel of the live view (SettingsPanelTargets.h).
// The live view's face-detection picture strip.
inline constexpr WindowSlot PEER_FACE_SHOW = static_cast<WindowSlot>(WINDOW_SLOT_COUNT + 4); // CFaceShowDlg
inline constexpr int kPeerWindowKeys = WINDOW_SLOT_COUNT + 5;

using PeerWindowCreator = std::function<std::unique_ptr<CWnd>(CWnd* parent)>;

// A window of a peer folder created hidden from its template; none when the
// creation fails, so its owner tries again on the next opening.
template <class Window>
PeerWindowCreator CreatorOf()
{
    return [](CWnd* parent) -> std::unique_ptr<CWnd> {
        auto window = std::make_unique<Window>();
        if (!window->Create(Window::IDD, parent))
            return nullptr;
        return window;
    };
}

class IMessageBarRole;
using MessageBarCreator = std::function<std::unique_ptr<IMessageBarRole>()>;

class CPeerWindows
{
public:
    // Replaces the creator of the slot; an empty one unregisters it.
    void Register(WindowSlot slot, PeerWindowCreator create);
    bool CanCreate(WindowSlot slot) const;
    // The created window; null when the slot has no creator or it created nothing.
    std::unique_ptr<CWnd> Create(WindowSlot slot, CWnd* parent) const;

    // The message bar of the record pages (MessageBarRole.h); none while
    // nothing is registered.
    void RegisterMessageBar(MessageBarCreator create);
    std::unique_ptr<IMessageBarRole> CreateMessageBar() const;

private:
    std::array<PeerWindowCreator, kPeerWindowKeys> m_creators;
    MessageBarCreator m_messageBar;
};
