// The decoder of the device-service module's raw log lines: any line is
// decoded or dropped, and what is stored packs into the 784-byte log record
// and unpacks to the same record.

#include "fuzz/support/FuzzFolder.h"

#include "core/logs/LogData.h"
#include "core/logs/LogLineDecoder.h"

#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tagLogDecoderParts parts;
    parts.contextAlive = [] { return true; };
    parts.findPane = [](uint32_t pane, CString* label, CString* number) {
        if (pane % 2)
            return false;
        label->Format(L"Window %u", pane);
        number->Format(L"%u", pane);
        return true;
    };
    parts.store = [](const CLogEntry& entry) {
        const tagLogData record = MakeLogData(entry, L"admin", 2);
        const LogDataBytes packed = PackLogData(record);
        if (PackLogData(UnpackLogData(packed.data())) != packed)
            kavo::fuzz::Lost("a log record does not unpack to what was packed");
    };
    CLogLineDecoder decoder(parts);
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    decoder.DecodeLogLine(line);
    CLogLineDecoder::RewriteTime(CString(std::string(line.substr(0, 64)).c_str()));
    return 0;
}
