/*
 * Runs nested Qt event loops on a shared stack and ends them together: a quit raises a flag and
 * tells each loop on the stack to exit with the same code.
 */
#include "platform/win/detail/ModalLoop.h"

#include <QEventLoop>

#include <algorithm>
#include <vector>

namespace kavo::win::detail {
namespace {

std::vector<QEventLoop*>& Loops()
{
    static std::vector<QEventLoop*> loops;
    return loops;
}

bool g_quit = false;

int RunOnStack(QEventLoop& loop, QEventLoop::ProcessEventsFlags flags)
{
    auto& loops = Loops();
    // While loops unwind from a quit, a new one would hold them up, so -1 refuses it.
    if (loops.empty())
        g_quit = false;
    else if (g_quit)
        return -1;
    loops.push_back(&loop);
    const int code = loop.exec(flags);
    loops.erase(std::remove(loops.begin(), loops.end(), &loop), loops.end());
    return code;
}

} // namespace

int RunLoop(QEventLoop& loop)
{
    return RunOnStack(loop, QEventLoop::AllEvents);
}

int RunLoopWithoutInput(QEventLoop& loop)
{
    return RunOnStack(loop, QEventLoop::ExcludeUserInputEvents);
}

void QuitLoops(int code)
{
    g_quit = true;
    for (QEventLoop* loop : Loops())
        loop->exit(code);
}

bool QuitRequested()
{
    return g_quit;
}

} // namespace kavo::win::detail
