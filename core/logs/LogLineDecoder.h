#pragma once

#include "core/context/ContextServices.h"
#include "core/logs/LogEntry.h"
#include "platform/win/CString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What the decoder uses besides the line; a part left empty answers "none".
struct tagLogDecoderParts
{
    // False once the context has been torn down at exit: lines are dropped then.
    std::function<bool()> contextAlive;
    // The directory that names the ids of a line.
    std::function<IOrgDirectoryService*()> directory;
    // The label and the number of the video pane with that handle; false when
    // no window owns it.
    std::function<bool(uint32_t pane, CString* label, CString* number)> findPane;
    // Stores the decoded entry as one log row.
    std::function<void(const CLogEntry&)> store;
};

// Turns the device-service module's raw log lines ("name=value" tokens
// separated by line feeds) into readable log entries: operation, result and
// event texts, with ids replaced by the organisation's names. Interface
// thread only; the parse state lives for one line, since later tokens refer
// to the device or alarm kind named earlier.
class CLogLineDecoder
{
public:
    // A line is cut to this many bytes, a token to this many characters.
    static constexpr int kMaxLineBytes = 1023;

    explicit CLogLineDecoder(tagLogDecoderParts parts);

    // Decodes and stores at most one entry; false when the line named an id
    // the organisation does not hold. A dropped line stores nothing and gives true.
    bool DecodeLogLine(std::string_view line);

    // "YYYYMMDD_HHMMSS" as "YYYY-MM-DD HH:MM:SS"; a value too short for the
    // insertions is kept as it came.
    static CString RewriteTime(const CString& value);

private:
    struct tagLineState;

    void DecodeToken(const CString& name, const CString& value, tagLineState& state);
    bool DescribeParameter(const CString& name, const CString& value, tagLineState& state);
    void DescribeDevice(const CString& value, tagLineState& state);
    void DescribeServer(const CString& value, tagLineState& state);
    void DescribeChannel(const CString& value, tagLineState& state);
    static CString DescribeTimeRange(const CString& value);
    IOrgDirectoryService* Directory() const;
    void ClearParseState();

    tagLogDecoderParts m_parts;
    // Parse state of the current line, zero between lines.
    // The device, alarm host or unit the line named, by id.
    tagOrgSourceName m_logSource;
    std::string m_logSourceId;
    int m_nLogChannel = 0;
    int m_nLogAlarmType = 0;
};
