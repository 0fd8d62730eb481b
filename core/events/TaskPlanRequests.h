#pragma once

#include "platform/dorvan/Dorvan.h"
#include "platform/win/CString.h"

class CVideoRequestQueue;

// The operation requests the bottom bar sends when a monitoring task is
// opened, stopped, paused or resumed, or a timed plan started or stopped
// (codes 1001 to 1006), the plan editor's new, modified and deleted plan
// (1007 to 1009) and the task editor's new, modified and deleted task
// (1010 to 1012). The device service records each as an operation-log line;
// the task operations also act on the tours of the video request queue. A
// request is dropped when there is no module.

// The request of a code: the name at 48 in the system code page, at 304 in
// UTF-8, and at 1072 the log line "<translated action>:<name>" in UTF-8.
tagLogicMsg BuildTaskPlanRequest(int code, const CString& name);

void RequestOpenTask(IDorvan* module, const CString& name);
// Sends 1002 only when tours exist; in any case every tour stream is closed
// in the next cycle, the tours and pending tour opens are dropped, and tours
// run again.
void RequestStopTask(IDorvan* module, const CString& name, CVideoRequestQueue& queue);
// Pauses the tours and drops pending tour jobs. Sends 1003 when the tours
// were running and the name is not empty, and then answers true: the caller
// rebuilds its task and plan menus.
bool RequestPauseTask(IDorvan* module, const CString& name, CVideoRequestQueue& queue);
// Lets the tours run again; sends 1004 (and answers true) when they were
// paused and the name is not empty.
bool RequestResumeTask(IDorvan* module, const CString& name, CVideoRequestQueue& queue);
void RequestStartPlan(IDorvan* module, const CString& name);
void RequestStopPlan(IDorvan* module, const CString& name);
