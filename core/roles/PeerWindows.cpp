/*
 * Stores creator functions by key and runs them on request, handing the new object's ownership to
 * the caller.
 */
#include "core/roles/PeerWindows.h"

#include "core/roles/MessageBarRole.h"
#include "platform/win/Wnd.h"

#include <utility>

namespace {

bool InTable(WindowSlot slot)
{
    // Keys past WINDOW_SLOT_COUNT pass too, up to kPeerWindowKeys - 1.
    return slot >= 0 && slot < kPeerWindowKeys;
}

}  // namespace

void CPeerWindows::Register(WindowSlot slot, PeerWindowCreator create)
{
    if (InTable(slot))
        m_creators[slot] = std::move(create);
}

bool CPeerWindows::CanCreate(WindowSlot slot) const
{
    // The range test must come first: it guards the array index.
    return InTable(slot) && static_cast<bool>(m_creators[slot]);
}

std::unique_ptr<CWnd> CPeerWindows::Create(WindowSlot slot, CWnd* parent) const
{
    // Calling an empty std::function would throw.
    if (!CanCreate(slot))
        return nullptr;
    return m_creators[slot](parent);
}

void CPeerWindows::RegisterMessageBar(MessageBarCreator create)
{
    m_messageBar = std::move(create);
}

std::unique_ptr<IMessageBarRole> CPeerWindows::CreateMessageBar() const
{
    return m_messageBar ? m_messageBar() : nullptr;
}
