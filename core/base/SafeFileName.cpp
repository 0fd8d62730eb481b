#include "core/base/SafeFileName.h"

namespace {

bool IsRefused(wchar_t c)
{
    if (c < 0x20 || c == 0x7F)
        return true;
    switch (c) {
    case L'/':
    case L'\\':
    case L':':
    case L'*':
    case L'?':
    case L'"':
    case L'<':
    case L'>':
    case L'|':
        return true;
    default:
        return false;
    }
}

} // namespace

CString SafeFileName(const CString& name)
{
    CString out;
    for (int i = 0; i < name.GetLength(); ++i)
        out += IsRefused(name[i]) ? L'_' : name[i];
    // ".." (and a name of dots alone) would climb out of the folder.
    while (out.Find(L"..") >= 0)
        out.Replace(L"..", L"_.");
    if (out == L".")
        out = L"_";
    return out;
}
