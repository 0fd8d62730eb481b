#pragma once

// Column widths of report lists that hold their words: a heading or a known
// cell text (a status word, a time) wider than its column widens the column;
// a wide enough column keeps its width. A column is never narrowed below the
// width it was given: where the widened columns pass the list's width, the
// list scrolls sideways.

#include "platform/win/CString.h"

#include <initializer_list>

class CListCtrl;

// Room a header or a cell leaves around its text.
inline constexpr int kColumnTextMargin = 16;

// Every column at least as wide as its heading.
void FitColumnsToHeadings(CListCtrl& list);
// One column at least as wide as the widest of the texts it will show, with
// imageRoom more where its cells keep room for an image before the text.
void FitColumnToTexts(CListCtrl& list, int column, std::initializer_list<CString> texts, int imageRoom = 0);
