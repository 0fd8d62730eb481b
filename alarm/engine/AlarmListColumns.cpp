/*
 * Fills a list's header from a column table and fits the columns afterwards, once all translated
 * headings are in place.
 */
#include "alarm/engine/AlarmListColumns.h"

#include "core/language/InitLanguage.h"
#include "toolkit/ColumnFit.h"

void InsertListColumns(CListCtrl& list, std::span<const tagListColumn> columns)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    int index = 0;
    for (const tagListColumn& column : columns)
        list.InsertColumn(index++, language->GetText(column.title), column.format, column.width);
    FitColumnsToHeadings(list);
}
