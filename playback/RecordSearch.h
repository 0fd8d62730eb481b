#pragma once

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"
#include "platform/win/Time.h"

#include <array>
#include <cstdint>

// Window-free pieces of the record search: the routing word, the stretch a
// query asks for, the request and the operation-log line, the list texts.

// Requesters in the low two bits of the routing word.
enum RecordRequester : int
{
    RECORD_REQUESTER_PLAYBACK = 1,
    RECORD_REQUESTER_DOWNLOAD = 2,
    RECORD_REQUESTER_SLICE = 3,
};

// (day << 2) | requester, cut to 16 bits: the day wraps in 2044, which every
// reader shares, so only the requester bits and the sequence are trusted.
uint16_t MakeRoutingWord(int day, int requester);
int RoutingRequester(uint16_t word);
int RoutingDay(uint16_t word);

struct tagQueryStretch
{
    __time64_t begin = 0;
    __time64_t end = 0;
    bool located = false;      // the begin is where playing starts once the query ends
};

// What a query asks for. secondDate non-zero: between d1 and d2 in either
// order; located with a time T: T-120 s to T; located without: the last
// goToPlaybackBefore minutes to now (1..60, 10 while 0); otherwise the day of
// d1 from 00:00:30 to 23:59:59 local time.
tagQueryStretch ComputeQueryStretch(int secondDate, bool located, __time64_t time, __time64_t d1,
                                    __time64_t d2, __time64_t now, int goToPlaybackBefore);

struct tagRecordQuery
{
    int sequence = 0;
    uint16_t routing = 0;
    int source = 0;
    int type = 0;
    int channel = 0;
    uint32_t begin = 0;
    uint32_t end = 0;
    const char* deviceId = "";
};
tagLogicMsg BuildRecordQueryRequest(const tagRecordQuery& query);

struct tagRecordQueryLog
{
    bool failed = false;
    int type = 0;
    int count = 0;
    int64_t channel = 0;
    uint32_t begin = 0;
    uint32_t end = 0;
    const char* deviceId = "";
};
// Request 1037; the UTF-8 text is cut at a character boundary to the 767
// bytes its field holds.
tagLogicMsg BuildRecordQueryLog(const tagRecordQueryLog& line, const CString& text);

// The record list's texts of a source (1..3) and a type (1..8): 0, or -1
// when the code has none (a type then reads "normal").
int RecordSourceText(int code, CString& text);
int RecordTypeText(int code, CString& text);
// The type text of the operation log; empty outside 1..8.
CString RecordTypeLogText(int code);
// "%04d-%02d-%02d-%02d-%02d-%02d" of a time in local time.
CString FormatLogTime(__time64_t time);
// "%02d:%02d:%02d" of a time in local time.
CString FormatClockTime(__time64_t time);
// A whole number as "%d" (or "%lld") writes it.
CString DecimalText(long long value);
// The same two texts written into the caller's buffer, for a list filled
// with many rows; the result points into the buffer.
using ClockText = std::array<wchar_t, 9>;
using DecimalDigits = std::array<wchar_t, 24>;
const wchar_t* FormatClockTime(__time64_t time, ClockText& text);
const wchar_t* DecimalText(long long value, DecimalDigits& text);
// The arrow cursor when finished, the wait cursor otherwise.
void SetQueryCursor(BOOL finished);
