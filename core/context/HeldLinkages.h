#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// An alarm's wall linkage the request door refused only because the user's
// grants were in doubt: its VMS-operate text, held until his grants are
// loaded again, when it is decided anew under them. The alarm's release of
// its windows drops it. Bounded: past kBound the oldest is let go. Safe from
// any thread.
class CHeldLinkages
{
public:
    static constexpr std::size_t kBound = 32;

    // The server the text is for and the alarm's id it names.
    struct tagHeld
    {
        int server = 0;
        std::string alarmId;
        std::string text;
    };

    // The one let go to keep the bound, if any.
    std::optional<tagHeld> Hold(tagHeld held);
    // The alarm's windows on that server were released: what it held there goes.
    void Released(int server, const std::string& alarmId);
    // All that is held, in the order it came, taken out.
    std::vector<tagHeld> TakeAll();
    void Clear();

private:
    std::mutex m_lock;
    std::deque<tagHeld> m_held;
};
