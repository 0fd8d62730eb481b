#pragma once

// What the playback side's device trees share (the remote playback window,
// the local recordings page and the download dialog): the tree's fill, its
// tips, and the name search over it with its combo of recent texts.

#include "platform/win/WinTypes.h"

class CMyTreeCtrl;
class CSkinCbx;
class CTreeNameSearch;
struct NMHDR;

// Empties the tree's item index, then fills it (in slices) with departments,
// devices and channels (a created tree only), in the fill mode given: playback for the
// remote playback window and the download dialog, which list what the user
// may play back; no channel rights for the local recordings page, whose
// files a user may also have from live view (recordings, snapshots, talk).
void FillPlaybackTree(CMyTreeCtrl& tree, int mode);
// TVN_GETINFOTIP: the device's tip text, cut to the room given.
void AnswerTreeInfoTip(CMyTreeCtrl& tree, NMHDR* header, LRESULT* result);
// The tree is refilled: the search index is made anew from the tree's names,
// in tree order, when the next search needs it.
void IndexTreeNames(CTreeNameSearch& search);
// Makes the search index anew when the tree was refilled since it was made
// (the tree's fill finished first).
void MakeTreeNameIndex(CMyTreeCtrl& tree, CTreeNameSearch& search);
// The combo's list is the search's history.
void FillTreeSearchCombo(CSkinCbx& combo, const CTreeNameSearch& search);
// The next item named like the combo's text (the tree's fill finished first),
// selected and scrolled to the top; "Can't find next!" over the owner when none.
// An empty box asks for a text and takes the keyboard: there was nothing to look for.
void SearchTreeName(HWND owner, CMyTreeCtrl& tree, CTreeNameSearch& search, CSkinCbx& combo);
