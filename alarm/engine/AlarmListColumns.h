#pragma once

// The column tables of the alarm dialogs' lists.

#include "platform/win/ListCtrl.h"

#include <span>

struct tagListColumn
{
    LPCTSTR title;
    int format;
    int width;
};

// The columns in table order, each title translated.
void InsertListColumns(CListCtrl& list, std::span<const tagListColumn> columns);
