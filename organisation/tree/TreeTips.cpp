/*
 * Copies the tree's tip text for an item into the notification's buffer, which stays untouched
 * when there is no tip.
 */
#include "organisation/tree/TreeTips.h"

#include <algorithm>
#include <cwchar>

void AnswerDeviceTip(const CMyTreeCtrl& tree, NMHDR* header)
{
    auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(header);
    CString text;
    if (!tip || tip->pszText == nullptr || tip->cchTextMax <= 0 || !tree.GetDeviceTipText(text, tip->hItem))
        return;
    // One place is kept for the closing zero: a buffer of 80 takes 79 characters.
    const int length = std::min(text.GetLength(), tip->cchTextMax - 1);
    wmemcpy(tip->pszText, text.GetString(), static_cast<size_t>(length));
    tip->pszText[length] = L'\0';
}
