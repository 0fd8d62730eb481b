#include "core/language/LangFilter.h"

#include "core/language/InitLanguage.h"

CString LangFilter(LPCTSTR filter)
{
    const CString whole(filter ? filter : L"");
    CString out;
    int start = 0;
    for (int part = 0;; ++part) {
        const int bar = whole.Find(L'|', start);
        if (bar < 0) {
            out += whole.Mid(start);
            return out;
        }
        CString text = whole.Mid(start, bar - start);
        // Names are every other part; a name's blanks around it are no part of its key.
        if (part % 2 == 0 && !text.IsEmpty()) {
            CString key = text;
            key.Trim();
            text = LangText(key);
        }
        out += text + L"|";
        start = bar + 1;
    }
}
