/*
 * Creates record pages as child windows from one template held in memory, and destroys the window
 * along with its object.
 */
#include "playback/RecordPages.h"

#include "platform/win/ResourceTable.h"

namespace {

const kavo::res::DialogEntry kTemplate = {
    0, WS_CHILD | DS_CONTROL, 0, 0, 0, 683, 489, L"", 0, L"", 0, 0, 0, 0, L"", nullptr, 0};

} // namespace

CRecordPage::~CRecordPage()
{
    DestroyWindow();
}

BOOL CRecordPage::Create(CWnd* pParentWnd)
{
    return CreateIndirect(&kTemplate, pParentWnd);
}
