#include "core/context/RequestDoor.h"

#include "core/context/WallText.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/Clock.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// What the user's sends put on wall screens, when his grants change: each
// screen his sends went to is asked what it shows, and the answer marks what
// his own accepted sends put there and is there still. Only that is taken
// off, and only where he may no longer show it: on a wall no longer his,
// all of it. What another login put on the screen is never touched. The
// platform gives no answer to a withdrawal: the screen is asked again, and
// what of his withdrawn it still shows is withdrawn again, a bounded number
// of times, then told as left on the screen; the next change asks again.
// A question unanswered at its bound is told as a screen that may still
// show what was withdrawn and asked again once; an answer that comes later
// all the same is acted on, as any answer is, by the grants as they are then.
//
// The door's questions are its own: each carries a mark of the door with
// its number as the query's alarm id, which the platform's answer carries
// back. An answer under the door's mark is the door's, taken and freed here
// whether still awaited or not; any other (a window's question, asked with
// no mark) goes on to the windows as it came.

namespace {

// Withdrawals sent again to a screen that still shows what was withdrawn.
constexpr int kWithdrawalRetries = 3;
// The log's result for a withdrawal the screen never carried out.
constexpr int32_t kNotWithdrawn = -1;
// How long the door waits for the answer to a question of its own.
constexpr uint32_t kQuestionBoundMs = 30'000;
// The door's mark, before the question's number.
constexpr char kQuestionMark[] = "request-door|";

const wchar_t kNotWithdrawnText[] =
    L"A TV wall screen did not take off what you may no longer show; it may still show it.";
const wchar_t kUnmarkedText[] =
    L"A TV wall server does not tell what of its screens is yours; they may still show what you may no longer show.";

tagSourceRef ServerSource(int server, int screen)
{
    return tagSourceRef{SourceRefKind::Server, std::to_string(server), screen, false};
}

std::string ScreenParams(const CDoorLedger::Screen& screen)
{
    return "SevId=" + std::to_string(screen.first) + "\nNum=" + std::to_string(screen.second + 1);
}

// The number of the door's question a mark names; nothing for any other text.
std::optional<unsigned> QuestionNumber(const std::string& alarmId)
{
    constexpr std::size_t kMarkLength = sizeof kQuestionMark - 1;
    if (alarmId.compare(0, kMarkLength, kQuestionMark) != 0 || alarmId.size() == kMarkLength)
        return std::nullopt;
    char* end = nullptr;
    const unsigned long number = std::strtoul(alarmId.c_str() + kMarkLength, &end, 10);
    return *end == '\0' ? std::optional<unsigned>(static_cast<unsigned>(number)) : std::nullopt;
}

} // namespace

// A wall no longer his is asked too: the platform tells him what of his it
// shows. A question that cannot be posted leaves the screen to the next change.
// The change's questions take the place of those past their bound.
void CRequestDoor::AskSentScreens(IDorvan& module)
{
    const unsigned grantChange = m_grantChanges.load();
    {
        std::lock_guard hold(m_screenLock);
        std::erase_if(m_screenQuestions, [](const auto& entry) { return entry.second.expired; });
    }
    for (const CDoorLedger::Screen& screen : m_ledger.SentScreens())
        AskScreen(module, screen, grantChange, 0, false);
}

bool CRequestDoor::AskScreen(IDorvan& module, const CDoorLedger::Screen& screen, unsigned grantChange,
                             int withdrawals, bool again)
{
    unsigned number = 0;
    {
        std::lock_guard hold(m_screenLock);
        number = ++m_lastScreenQuestion;
        m_screenQuestions[number] = tagScreenQuestion{screen, GetTickCount(), grantChange, withdrawals, again, false};
    }
    if (PostWallText(module, screen.first, WallQueryText(screen.second, kQuestionMark + std::to_string(number))))
        return true;
    std::lock_guard hold(m_screenLock);
    m_screenQuestions.erase(number);
    return false;
}

void CRequestDoor::ExpireScreenQuestions()
{
    std::vector<tagScreenQuestion> unanswered;
    {
        std::lock_guard hold(m_screenLock);
        const uint32_t now = GetTickCount();
        for (auto& [number, question] : m_screenQuestions)
            if (!question.expired && now - question.askedAt >= kQuestionBoundMs) {
                question.expired = true;
                unanswered.push_back(question);
            }
    }
    IDorvan* module = Module();
    for (const tagScreenQuestion& question : unanswered) {
        TellNotWithdrawn(question.screen);
        if (module && !question.again)
            AskScreen(*module, question.screen, question.grantChange, question.withdrawals, true);
    }
}

bool CRequestDoor::TakeScreenAnswer(const tagLogicMsg& event)
{
    if (event.code != DORVAN_TV_WALL_SEND)
        return false;
    const int server = event.GetInt(TunnelField::kSender);
    const std::string text = TunnelBlockText(event);
    const std::optional<tagWallText> wall = ReadWallText(server, text);
    const std::optional<unsigned> number =
        wall && wall->sendType == tagWallText::kQuery ? QuestionNumber(wall->alarmId) : std::nullopt;
    if (!number)
        return false;
    DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(event.GetInt(TunnelField::kText))));
    tagScreenQuestion question;
    {
        std::lock_guard hold(m_screenLock);
        const auto asked = m_screenQuestions.find(*number);
        // Asked before the change's own questions, or of a module replaced
        // since: dropped then.
        if (asked == m_screenQuestions.end())
            return true;
        question = asked->second;
        m_screenQuestions.erase(asked);
    }
    const CDoorLedger::Screen screen = question.screen;
    if (server != screen.first || wall->screens != std::vector<int>{screen.second})
        return true;
    const bool wallHis = Granted(ServerSource(server, -1), SourceUse::Wall) &&
                         Granted(ServerSource(server, screen.second), SourceUse::Wall);
    const auto keep = [&](const tagSourceRef& source) { return wallHis && Granted(source, SourceUse::Wall); };
    const tagWallWithdrawal withdrawal = WallTextWithdrawing(text, keep);
    if (withdrawal.unmarked)
        TellUnmarked(question.grantChange, screen);
    if (withdrawal.text.empty()) {
        std::lock_guard hold(m_screenLock);
        m_screensNotWithdrawn.erase(screen);
        return true;
    }
    IDorvan* module = Module();
    if (!module)
        return true;
    if (question.withdrawals > kWithdrawalRetries) {
        TellNotWithdrawn(screen);
        return true;
    }
    LogRefusal(DorvanLogOp::WallPacket, ScreenParams(screen));
    // No answer comes to a withdrawal: the screen tells whether it took.
    if (!PostWallText(*module, server, withdrawal.text) ||
        !AskScreen(*module, screen, question.grantChange, question.withdrawals + 1, false))
        TellNotWithdrawn(screen);
    return true;
}

void CRequestDoor::TellNotWithdrawn(const CDoorLedger::Screen& screen)
{
    bool first = false;
    {
        std::lock_guard hold(m_screenLock);
        if (!m_screensNotWithdrawn.insert(screen).second)
            return;
        first = m_screensNotWithdrawn.size() == 1;
    }
    // One line a screen: the one that tells the user names the screen too.
    if (first)
        TellNotice(kNotWithdrawnText, ScreenParams(screen));
    else
        LogResult(DorvanLogOp::WallPacket, kNotWithdrawn, ScreenParams(screen));
}

void CRequestDoor::TellUnmarked(unsigned grantChange, const CDoorLedger::Screen& screen)
{
    {
        std::lock_guard hold(m_screenLock);
        if (m_unmarkedTold == grantChange)
            return;
        m_unmarkedTold = grantChange;
    }
    TellNotice(kUnmarkedText, ScreenParams(screen));
}

bool CRequestDoor::PostWallText(IDorvan& module, int server, const std::string& text)
{
    void* block = NewMemory(static_cast<int>(text.size() + 1));
    if (!block)
        return false;
    std::memcpy(block, text.c_str(), text.size() + 1);
    tagLogicMsg send = MakeLogicMsg(DORVAN_TV_WALL_OPERATE);
    send.SetInt(TunnelField::kReceiver, server);
    send.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
    return module.PostRequest(&send) == 0;
}
