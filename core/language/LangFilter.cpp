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
        // Names are every other part; the blanks around a name are no part of
        // its key and stay where they stand.
        if (part % 2 == 0 && !text.IsEmpty()) {
            CString key = text;
            key.Trim();
            if (!key.IsEmpty()) {
                const int lead = text.Find(key);
                text = text.Left(lead) + LangText(key) + text.Mid(lead + key.GetLength());
            }
        }
        out += text + L"|";
        start = bar + 1;
    }
}
