#pragma once

// The widest, in a window's font, of texts shown to it one at a time: a list
// filled a slice at a time measures each text as its row comes, so the end of
// its fill measures nothing (100,000 names took a third of a second at once).

#include "platform/win/CString.h"

class CWnd;

class CWidestText
{
public:
    void Clear();
    void Add(CWnd& window, const CString& text);
    bool IsEmpty() const { return m_width < 0; }
    const CString& Text() const { return m_text; }

private:
    CString m_text;
    int m_width = -1;
};
