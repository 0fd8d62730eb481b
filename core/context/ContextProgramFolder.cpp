/*
 * Returns the folder set in the context, or the module's own folder when there is no context or
 * its path is empty.
 */
#include "core/context/ContextProgramFolder.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"

CString ContextProgramFolder()
{
    const CCommonData* context = CCommonData::PeekInstance();
    CString folder = context && !context->m_programFolder.IsEmpty() ? context->m_programFolder
                                                                     : CString(GetModulePathInfo(HINSTANCE()).folder);
    // An empty path has no last character either, so it becomes "/".
    if (folder.Right(1) != L"/" && folder.Right(1) != L"\\")
        folder += L"/";
    return folder;
}
