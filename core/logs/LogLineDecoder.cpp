/*
 * Splits a log line at its line feeds into "name=value" tokens and builds one log entry from them.
 * Time, operation and result fill their own fields, while the other known names each add a label
 * and a value to the event text. Tokens are handled strictly in their order, because a channel is
 * looked up in the device named before it and may depend on the alarm type named before it. What
 * is remembered for this is cleared at the end of each line, stored or dropped.
 */
#include "core/logs/LogLineDecoder.h"

#include "core/events/IdmsAlarm.h"
#include "core/language/InitLanguage.h"
#include "core/logs/LogTables.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinCrt.h"

#include <cstring>
#include <cwchar>
#include <utility>

namespace {

constexpr wchar_t kFullWidthColon[] = L"\xFF1A";

// The CString takes its own copy, since the buffer of the temporary CA2W is gone after the
// statement.
CString NodeText(const char* field)
{
    return CString(CA2W(field));
}

} // namespace

// What one line builds up.
struct CLogLineDecoder::tagLineState
{
    CLogEntry entry;
    // Label and value text are scratch space, overwritten by each parameter before they are joined
    // to the event.
    CString label;
    CString valueText;
    // Turns false when a device, server or channel has no name. The row is stored all the same,
    // and DecodeLogLine returns this flag.
    bool allFound = true;
    bool dropped = false;
};

CLogLineDecoder::CLogLineDecoder(tagLogDecoderParts parts) : m_parts(std::move(parts)) {}

bool CLogLineDecoder::DecodeLogLine(std::string_view line)
{
    line = line.substr(0, kavo::CutLength(line, kMaxLineBytes));
    tagLineState state;
    state.entry.sourceKind = LOG_SOURCE_UNKNOWN;
    size_t start = 0;
    while (start < line.size() && !state.dropped) {
        // The last token needs no line feed after it, and empty tokens between two line feeds are
        // skipped.
        size_t end = line.find('\n', start);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > start) {
            CString token(kavo::ToWide(line.substr(start, end - start)).c_str());
            if (token.GetLength() > kMaxLineBytes)
                token.Truncate(kMaxLineBytes);
            // Only the first "=" splits, so "Text=a=b" keeps the value "a=b". A token without "="
            // gets an empty name, which matches no parameter and adds nothing.
            const int equals = token.Find(L'=');
            const CString name = equals < 0 ? CString() : token.Left(equals);
            const CString value = equals < 0 ? token : token.Mid(equals + 1);
            DecodeToken(name, value, state);
        }
        start = end + 1;
    }
    // An id that was not found before the drop does not count: the line still gives true.
    if (state.dropped) {
        ClearParseState();
        return true;
    }
    // A line without "Ret" is taken as a success, with the same key that LogResultKey gives for 0.
    if (state.entry.result.IsEmpty())
        state.entry.result = LangText(L"Par");
    if (m_parts.store)
        m_parts.store(state.entry);
    ClearParseState();
    return state.allFound;
}

void CLogLineDecoder::DecodeToken(const CString& name, const CString& value, tagLineState& state)
{
    CLogEntry& entry = state.entry;
    if (name == L"Time") {
        entry.time = RewriteTime(value);
        return;
    }
    if (name == L"Op") {
        if ((m_parts.contextAlive && !m_parts.contextAlive()) || IsDroppedLogOperation(value)) {
            // Ends the loop in DecodeLogLine after this token, so the rest of the line is not
            // looked at.
            state.dropped = true;
            return;
        }
        // An operation outside the table names nothing: the row keeps what
        // an earlier "Op" gave it, else an empty operation of class and type 0.
        if (const tagLogOperation* op = FindLogOperation(value)) {
            entry.operation = LangText(op->text);
            entry.logClass = op->logClass;
            entry.type = op->type;
        }
        return;
    }
    if (name == L"Ret") {
        // Failure codes are negative as 32-bit numbers: "-2130706430" is 0x81000002 and gives the
        // first failure text.
        entry.result = LangText(LogResultKey(_wtoi(value)));
        return;
    }
    // A name outside the table, or a value outside its enumeration, adds
    // nothing to the event text.
    if (!DescribeParameter(name, value, state))
        return;
    // "File=a.avi" followed by "Num=3" gives the two labels with their values, parted by one
    // space, in the order of the line.
    if (entry.event.IsEmpty())
        entry.event = state.label + kFullWidthColon + state.valueText;
    else
        entry.event += L" " + state.label + kFullWidthColon + state.valueText;
}

// Fills the state's label and value text for one parameter. False means that nothing is to be
// added to the event. An id without a name is a different case: it gives true with the text
// "Nothing" and clears allFound.
bool CLogLineDecoder::DescribeParameter(const CString& name, const CString& value, tagLineState& state)
{
    struct tagRawParameter
    {
        const wchar_t* name;
        const wchar_t* label;
    };
    // Parameters whose value is shown as it came; only the label is translated.
    static const tagRawParameter kRaw[] = {
        {L"File", L"FileName"},       {L"Ip", L"IPAddress"},          {L"Port", L"Port"},
        {L"User", L"UserName"},       {L"Num", L"Number"},            {L"Url", L"Url"},
        {L"Card", L"cardNo"},         {L"RecordFile", L"Record file name"}, {L"Text", L"Text info"},
        {L"Telephone", L"Telephone"}, {L"TaskName", L"TaskName"},     {L"PlanName", L"PlanName"},
        {L"ConfigName", L"ConfigName"}, {L"ProjectName", L"LinkProjectName"},
    };
    for (const tagRawParameter& raw : kRaw) {
        if (name == raw.name) {
            state.label = LangText(raw.label);
            state.valueText = value;
            return true;
        }
    }
    // Parameters whose value is a number, turned by the key function into the key of a text, or
    // null outside its range.
    struct tagEnumParameter
    {
        const wchar_t* name;
        const wchar_t* label;
        const wchar_t* (*key)(int);
    };
    static const tagEnumParameter kEnumerated[] = {
        {L"RecordSource", L"Record Source", LogRecordSourceKey},
        {L"RecordType", L"RecordType", LogRecordTypeKey},
        {L"StatChange", L"Change info", LogStatChangeKey},
    };
    for (const tagEnumParameter& parameter : kEnumerated) {
        if (name == parameter.name) {
            const wchar_t* key = parameter.key(_wtoi(value));
            // "RecordSource=4" ends here, since that table knows only 1 to 3, and the event does
            // not mention it.
            if (key == nullptr)
                return false;
            state.label = LangText(parameter.label);
            state.valueText = LangText(key);
            return true;
        }
    }
    if (name == L"AlarmType") {
        // Kept even when no text is found for it, because a "Chl" later in the line reads it.
        m_nLogAlarmType = _wtoi(value);
        CString text;
        // Numbers from 100 are named by the IDMS alarm names, lower ones by the log's own table.
        // That table ends at 8, so 9 to 99 add nothing.
        if (m_nLogAlarmType >= 100)
            text = GetIDmsAlarmName(m_nLogAlarmType);
        else if (const wchar_t* key = LogAlarmTypeKey(m_nLogAlarmType))
            text = LangText(key);
        else
            return false;
        state.label = LangText(L"AlarmType");
        state.valueText = text;
        return true;
    }
    if (name == L"FileLen") {
        state.label = LangText(L"filelength");
        state.valueText = value + LangText(L"Bite");
        return true;
    }
    if (name == L"TimeRange") {
        state.label = LangText(L"time");
        state.valueText = DescribeTimeRange(value);
        return true;
    }
    if (name == L"DevId") {
        DescribeDevice(value, state);
        return true;
    }
    if (name == L"SevId") {
        DescribeServer(value, state);
        return true;
    }
    if (name == L"Chl") {
        DescribeChannel(value, state);
        return true;
    }
    if (name == L"Wnd") {
        // The handle is written in hexadecimal: "1A" is pane 26.
        const uint32_t pane = static_cast<uint32_t>(std::wcstoul(value, nullptr, 16));
        CString label;
        CString number;
        // A pane without an owner is left out of the event but does not clear allFound, so it
        // alone does not send the line to the error file.
        if (!m_parts.findPane || !m_parts.findPane(pane, &label, &number))
            return false;
        state.label = label;
        state.valueText = number;
        return true;
    }
    return false;
}

void CLogLineDecoder::DescribeDevice(const CString& value, tagLineState& state)
{
    state.label = LangText(L"Device");
    IOrgDirectoryService* directory = Directory();
    // Held in a variable because the converted id is used twice, for the lookup and for the copy
    // kept for "Chl".
    const CW2A id(value);
    const tagOrgSourceName source = directory != nullptr ? directory->FindSourceName(id) : tagOrgSourceName{};
    if (source.kind != ORG_SOURCE_NONE) {
        m_logSource = source;
        m_logSourceId = static_cast<const char*>(id);
        state.valueText = NodeText(source.name);
        state.entry.sourceId = value;
        // A source that is neither a device nor an alarm host is stored as IDMS.
        state.entry.sourceKind = source.kind == ORG_SOURCE_DEVICE       ? LOG_SOURCE_DEVICE
                                 : source.kind == ORG_SOURCE_ALARM_HOST ? LOG_SOURCE_ALARM_HOST
                                                                        : LOG_SOURCE_IDMS;
        return;
    }
    state.valueText = LangText(L"Nothing");
    state.allFound = false;
}

// Sets the entry's source as a device does, but leaves the remembered source alone, so a later
// "Chl" still refers to the line's device. When a line names both, the later one found stays as
// the entry's source.
void CLogLineDecoder::DescribeServer(const CString& value, tagLineState& state)
{
    // Labelled the same in every language.
    state.label = L"VMS";
    IOrgDirectoryService* directory = Directory();
    const char* server = directory != nullptr ? directory->FindServerName(CW2A(value)) : nullptr;
    if (server == nullptr) {
        state.valueText = LangText(L"Nothing");
        state.allFound = false;
        return;
    }
    state.valueText = NodeText(server);
    state.entry.sourceId = value;
    state.entry.sourceKind = LOG_SOURCE_VMS;
}

void CLogLineDecoder::DescribeChannel(const CString& value, tagLineState& state)
{
    state.label = LangText(L"Channel");
    m_nLogChannel = _wtoi(value);
    IOrgDirectoryService* directory = Directory();
    const char* name = nullptr;
    // For a device marked ipc the channel takes the device's own name, whatever its number, with
    // no lookup.
    if (directory != nullptr && m_logSource.kind == ORG_SOURCE_DEVICE && m_logSource.ipc)
        name = m_logSource.name;
    else if (directory != nullptr && m_logSource.kind != ORG_SOURCE_NONE)
        name = directory->FindSourceChannelName(m_logSource.kind, m_logSourceId.c_str(), m_nLogChannel,
                                                m_logSource.kind == ORG_SOURCE_DEVICE && m_nLogAlarmType == 2);
    // Also reached when no known source came before the channel, so "DevId" has to precede "Chl".
    if (name == nullptr) {
        state.valueText = LangText(L"Nothing");
        state.allFound = false;
        return;
    }
    state.valueText = NodeText(name);
}

CString CLogLineDecoder::RewriteTime(const CString& value)
{
    const int underscore = value.Find(L'_');
    // The insertions below need six characters before the underscore and four after it. A value
    // without an underscore gives -1 and is kept too.
    if (underscore < 6 || value.GetLength() - underscore - 1 < 4)
        return value;
    CString date = value.Left(underscore);
    CString clock = value.Mid(underscore + 1);
    // The later position goes first so that the earlier one does not shift: "20130703" becomes
    // "201307-03", then "2013-07-03". The clock is treated alike: "101530" becomes "1015:30", then
    // "10:15:30".
    date.Insert(6, L'-');
    date.Insert(4, L'-');
    clock.Insert(4, L':');
    clock.Insert(2, L':');
    return date + L" " + clock;
}

// "start-?end": the end begins two characters after the first "-". Without a
// "-" the value is shown as it came.
CString CLogLineDecoder::DescribeTimeRange(const CString& value)
{
    const int dash = value.Find(L'-');
    if (dash < 0)
        return value;
    const CString start = RewriteTime(value.Left(dash));
    // A value that stops right after its "-" has no end part. The test keeps Mid from starting
    // beyond the text.
    const CString end = dash + 2 <= value.GetLength() ? RewriteTime(value.Mid(dash + 2)) : CString();
    return start + LangText(L"Goto") + end;
}

IOrgDirectoryService* CLogLineDecoder::Directory() const
{
    return m_parts.directory ? m_parts.directory() : nullptr;
}

// Without this a channel in the next line could be looked up in this line's device, or under its
// alarm type.
void CLogLineDecoder::ClearParseState()
{
    m_logSource = tagOrgSourceName{};
    m_logSourceId.clear();
    m_nLogChannel = 0;
    m_nLogAlarmType = 0;
}
