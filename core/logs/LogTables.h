#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>

// The fixed tables of the device-service log lines: operation names with
// their text keys, class and type; the texts of the module's failure codes;
// the texts of the enumerated parameters. Texts are language keys.

struct tagLogOperation
{
    const wchar_t* op;
    const wchar_t* text;
    int32_t logClass;
    int32_t type;
};

// The operation of an "Op" value, or null when the table has none.
const tagLogOperation* FindLogOperation(const wchar_t* op);
// The whole table (for the language files' test).
const tagLogOperation* LogOperations(int* count);

// Operations whose lines are dropped (the module's own start and end).
bool IsDroppedLogOperation(const wchar_t* op);

// The text key of a "Ret" value: 0 "Par", a failure code of the module its
// own text, anything else "Error".
const wchar_t* LogResultKey(int32_t ret);
// The failure codes' texts in code order, from 0x81000002 (for the language files' test).
const wchar_t* const* LogFailureTexts(int* count);

// Texts of the enumerated parameters; null for a value outside the table.
const wchar_t* LogRecordSourceKey(int value);
const wchar_t* LogRecordTypeKey(int value);
// Alarm kinds 0..8; from 100 on the name comes from the iDms alarm table.
const wchar_t* LogAlarmTypeKey(int value);
const wchar_t* LogStatChangeKey(int value);
