/*
 * Turns task and plan operations into request records and posts them to the module. The Request
 * functions pass a code and a name to Send, which builds the record and posts it. For stop, pause
 * and resume the tour queue is changed first, and its answer helps decide whether a request
 * follows.
 */
#include "core/events/TaskPlanRequests.h"

#include "core/events/VideoRequestQueue.h"
#include "core/language/InitLanguage.h"
#include "platform/win/CodePage.h"

namespace {

constexpr size_t kNameOffset = 48;
// The field ends at 48 + 256 = 304, where the UTF-8 copy of the name starts.
constexpr size_t kNameWidth = 256;

LPCTSTR ActionWord(int code)
{
    switch (code) {
    case DORVAN_OPEN_TASK:
        return L"Open task";
    case DORVAN_STOP_TASK:
        return L"Stop task";
    case DORVAN_PAUSE_TASK:
        return L"Pause task";
    case DORVAN_RESUME_TASK:
        return L"Renew task";
    case DORVAN_START_PLAN:
        return L"Start plan";
    case DORVAN_STOP_PLAN:
        return L"Stop plan";
    case DORVAN_NEW_PLAN:
        return L"New plan";
    case DORVAN_MODIFY_PLAN:
        return L"Modify plan";
    case DORVAN_DELETE_PLAN:
        return L"Delete plan";
    case DORVAN_NEW_TASK:
        return L"New task";
    case DORVAN_MODIFY_TASK:
        return L"Modify task";
    case DORVAN_DELETE_TASK:
        return L"Delete task";
    case DORVAN_LOG_NEW_ALARM_TASK:
        return L"New config";
    default:
        return L"";
    }
}

// With a null module the request is dropped silently, and callers are not told.
void Send(IDorvan* module, int code, const CString& name)
{
    if (module == nullptr)
        return;
    const tagLogicMsg request = BuildTaskPlanRequest(code, name);
    module->PostRequest(&request);
}

} // namespace

tagLogicMsg BuildTaskPlanRequest(int code, const CString& name)
{
    tagLogicMsg request = MakeLogicMsg(code);
    const std::wstring wideName(name.GetString(), static_cast<size_t>(name.GetLength()));
    const std::string narrow = kavo::ToNarrow(wideName);
    auto* bytes = reinterpret_cast<char*>(&request);
    kavo::CopyNarrowToField(bytes + kNameOffset, kNameWidth, narrow);
    const std::string utf8Name = kavo::ToNarrow(wideName, CP_UTF8);
    request.SetPathText(utf8Name);
    const CString action = CInitLanguage::GetInstance()->GetText(ActionWord(code));
    const std::wstring wideAction(action.GetString(), static_cast<size_t>(action.GetLength()));
    // Uses the UTF-8 name rather than the narrow one, so characters that the system code page
    // lacks still reach the log line.
    request.SetLongText(kavo::ToNarrow(wideAction, CP_UTF8) + ":" + utf8Name);
    return request;
}

void RequestOpenTask(IDorvan* module, const CString& name)
{
    Send(module, DORVAN_OPEN_TASK, name);
}

void RequestStopTask(IDorvan* module, const CString& name, CVideoRequestQueue& queue)
{
    // Whether tours exist is read and acted on under the queue's lock in one step.
    if (queue.StopTours())
        Send(module, DORVAN_STOP_TASK, name);
}

bool RequestPauseTask(IDorvan* module, const CString& name, CVideoRequestQueue& queue)
{
    // PauseTours has to stay on the left of the test: it pauses the tours even when the name is
    // empty. A second pause finds them already paused, so 1003 is not sent twice.
    if (!queue.PauseTours() || name.IsEmpty())
        return false;
    Send(module, DORVAN_PAUSE_TASK, name);
    // True even if Send had no module to post to, since the tours did pause.
    return true;
}

bool RequestResumeTask(IDorvan* module, const CString& name, CVideoRequestQueue& queue)
{
    // Here too the tours resume before the name is tested; if they were already running, nothing
    // is sent.
    if (!queue.ResumeTours() || name.IsEmpty())
        return false;
    Send(module, DORVAN_RESUME_TASK, name);
    return true;
}

void RequestStartPlan(IDorvan* module, const CString& name)
{
    Send(module, DORVAN_START_PLAN, name);
}

void RequestStopPlan(IDorvan* module, const CString& name)
{
    Send(module, DORVAN_STOP_PLAN, name);
}
