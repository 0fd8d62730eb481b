#pragma once

// The message boxes and control switches the alarm dialogs share: texts are
// translated and every box carries the translated "System Prompt" caption.

#include "core/context/OpenQuestionBoxes.h"
#include "platform/win/Wnd.h"

// Counts an editor's save question as open while it lives, so that the
// shell's quit and unlock wait for the answer.
class COpenQuestionScope
{
public:
    COpenQuestionScope() { ++g_nOpenQuestionBoxes; }
    ~COpenQuestionScope() { --g_nOpenQuestionBoxes; }
    COpenQuestionScope(const COpenQuestionScope&) = delete;
    COpenQuestionScope& operator=(const COpenQuestionScope&) = delete;
};

// An OK box with the exclamation icon.
void WarnUser(CWnd& owner, LPCTSTR text);
// A Yes/No box with the question icon; true for Yes.
bool AskUser(CWnd& owner, LPCTSTR text);
// A missing control is passed over.
void EnableDlgControl(CWnd& dialog, UINT id, bool enable);
void ShowDlgControl(CWnd& dialog, UINT id, bool show);
