#include "core/events/TaskPlanRequests.h"

#include "core/events/VideoRequestQueue.h"
#include "core/language/InitLanguage.h"
#include "platform/win/CodePage.h"

namespace {

constexpr size_t kNameOffset = 48;
constexpr size_t kNameWidth = 256;
constexpr size_t kUtf8NameOffset = 304;
// The UTF-8 name may use the bytes up to the log line, never beyond.
constexpr size_t kUtf8NameWidth = tagLogicMsg::kLongTextOffset - kUtf8NameOffset;

LPCTSTR ActionWord(int code)
{
    switch (code) {
    case 1001:
        return L"Open task";
    case 1002:
        return L"Stop task";
    case 1003:
        return L"Pause task";
    case 1004:
        return L"Renew task";
    case 1005:
        return L"Start plan";
    case 1006:
        return L"Stop plan";
    default:
        return L"";
    }
}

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
    request.SetText(kUtf8NameOffset, kUtf8NameWidth, utf8Name);
    const CString action = CInitLanguage::GetInstance()->GetText(ActionWord(code));
    const std::wstring wideAction(action.GetString(), static_cast<size_t>(action.GetLength()));
    request.SetLongText(kavo::ToNarrow(wideAction, CP_UTF8) + ":" + utf8Name);
    return request;
}

void RequestOpenTask(IDorvan* module, const CString& name)
{
    Send(module, 1001, name);
}

void RequestStopTask(IDorvan* module, const CString& name, CVideoRequestQueue& queue)
{
    // Whether tours exist is read and acted on under the queue's lock in one step.
    if (queue.StopTours())
        Send(module, 1002, name);
}

bool RequestPauseTask(IDorvan* module, const CString& name, CVideoRequestQueue& queue)
{
    if (!queue.PauseTours() || name.IsEmpty())
        return false;
    Send(module, 1003, name);
    return true;
}

bool RequestResumeTask(IDorvan* module, const CString& name, CVideoRequestQueue& queue)
{
    if (!queue.ResumeTours() || name.IsEmpty())
        return false;
    Send(module, 1004, name);
    return true;
}

void RequestStartPlan(IDorvan* module, const CString& name)
{
    Send(module, 1005, name);
}

void RequestStopPlan(IDorvan* module, const CString& name)
{
    Send(module, 1006, name);
}
