#pragma once

// The message bar `CMsgBar` that each page of the playback family owns: a
// small box of coloured lines over its owner. The live-view folder builds
// it; a page of a peer folder reaches it through this role, made by the
// peer registry's message-bar creator (PeerWindows.h).

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

class CWnd;

class IMessageBarRole
{
public:
    virtual ~IMessageBarRole() = default;
    // Opens the bar over the owner when it is closed.
    virtual void Start(CWnd* owner) = 0;
    virtual bool IsOpen() const = 0;
    // Puts the bar over its owner again.
    virtual void Reposition() = 0;
    // Queues a line (colour 0 normal, 255 a device-service failure).
    virtual void AddMessage(COLORREF colour, const CString& text) = 0;
    // Closes the bar and forgets its lines (the owner's reset).
    virtual void Close() = 0;
};
