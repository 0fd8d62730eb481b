#include "core/context/RequestDoor.h"

#include "core/context/WallText.h"
#include "platform/dorvan/MemoryBlock.h"

#include <cstdio>
#include <cstring>

// What the user's sends put on wall screens, when his grants change: each
// screen his sends went to is asked what it shows, and the answer marks what
// his own accepted sends put there and is there still. Only that is taken
// off, and only where he may no longer show it: on a wall no longer his,
// all of it. What another login put on the screen is never touched. The
// platform gives no answer to a withdrawal: the screen is asked again, and
// what of his withdrawn it still shows is withdrawn again, a bounded number
// of times, then logged as left on the screen.

namespace {

// Withdrawals sent again to a screen that still shows what was withdrawn.
constexpr int kWithdrawalRetries = 3;
// The log's result for a withdrawal the screen never carried out.
constexpr int32_t kNotWithdrawn = -1;

tagSourceRef ServerSource(int server, int screen)
{
    return tagSourceRef{SourceRefKind::Server, std::to_string(server), screen, false};
}

} // namespace

// A wall no longer his is asked too: the platform tells him what of his it
// shows. Questions still unanswered from before (a withdrawal's check) stay
// counted, so each answer is taken as the door's, whichever it was.
void CRequestDoor::AskSentScreens(IDorvan& module)
{
    for (const auto& [server, screen] : m_ledger.SentScreens()) {
        {
            std::lock_guard hold(m_screenLock);
            ++m_screenQuestions[{server, screen}];
        }
        PostWallText(module, server, WallQueryText(screen));
    }
}

bool CRequestDoor::TakeScreenAnswer(const tagLogicMsg& event)
{
    if (event.code != DORVAN_TV_WALL_SEND)
        return false;
    const int server = event.GetInt(TunnelField::kSender);
    const std::string text = TunnelBlockText(event);
    const std::optional<tagWallText> wall = ReadWallText(server, text);
    if (!wall || wall->sendType != tagWallText::kQuery || wall->screens.size() != 1)
        return false;
    const int screen = wall->screens.front();
    {
        std::lock_guard hold(m_screenLock);
        const auto asked = m_screenQuestions.find({server, screen});
        if (asked == m_screenQuestions.end())
            return false;
        if (--asked->second == 0)
            m_screenQuestions.erase(asked);
    }
    DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(event.GetInt(TunnelField::kText))));
    const bool wallHis =
        Granted(ServerSource(server, -1), SourceUse::Wall) && Granted(ServerSource(server, screen), SourceUse::Wall);
    const auto keep = [&](const tagSourceRef& source) { return wallHis && Granted(source, SourceUse::Wall); };
    const std::string withdrawal = WallTextWithdrawing(text, keep);
    IDorvan* module = Module();
    const CDoorLedger::Screen asked{server, screen};
    int sent = 0;
    {
        std::lock_guard hold(m_screenLock);
        if (withdrawal.empty() || !module) {
            m_screenWithdrawals.erase(asked);
            return true;
        }
        sent = m_screenWithdrawals[asked];
        if (sent > kWithdrawalRetries)
            m_screenWithdrawals.erase(asked);
        else {
            ++m_screenWithdrawals[asked];
            ++m_screenQuestions[asked];
        }
    }
    const std::string where = "SevId=" + std::to_string(server) + "\nNum=" + std::to_string(screen + 1);
    if (sent > kWithdrawalRetries) {
        LogResult(DorvanLogOp::WallPacket, kNotWithdrawn, where);
        std::fprintf(stderr, "request door: server %d screen %d kept what he may no longer show after %d withdrawals\n",
                     server, screen + 1, sent);
        return true;
    }
    LogRefusal(DorvanLogOp::WallPacket, where);
    PostWallText(*module, server, withdrawal);
    // No answer comes to a withdrawal: the screen tells whether it took.
    PostWallText(*module, server, WallQueryText(screen));
    return true;
}

void CRequestDoor::PostWallText(IDorvan& module, int server, const std::string& text)
{
    void* block = NewMemory(static_cast<int>(text.size() + 1));
    if (!block)
        return;
    std::memcpy(block, text.c_str(), text.size() + 1);
    tagLogicMsg send = MakeLogicMsg(DORVAN_TV_WALL_OPERATE);
    send.SetInt(TunnelField::kReceiver, server);
    send.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
    module.PostRequest(&send);
}
