/*
 * Converts the settings record to and from its fixed byte image. VisitFields lists the fields
 * once, and either CPacker or CUnpacker is taken through that list, moving its position on by the
 * width of each field. The order of the list is therefore the storage layout.
 */
#include "shell/LocalConfig.h"

#include <cstring>

namespace {

// One walk over the fields in their stored order serves both directions.
template <class Visitor>
void VisitFields(tagLocalConfig& r, Visitor&& v)
{
    // The widths must add up to kLocalConfigSize: 36 + 24 + 64 + 8 + 2048 + 76 + 512 + 20 = 2788.
    // A field added, moved or resized shifts everything behind it, the offsets in the header
    // included.
    v.Text(r.startScreenCount, sizeof r.startScreenCount);
    v.Int(r.treeLevel);
    v.Int(r.managePage);
    v.Int(r.playbackPage);
    v.Int(r.picPage);
    v.Int(r.alarmCPage);
    v.Int(r.autoTaskId);
    v.Text(r.autoTaskName, sizeof r.autoTaskName);
    v.Int(r.startFullScreen);
    v.Int(r.onlyRead);
    v.Text(r.recordPath, sizeof r.recordPath);
    v.Text(r.picturePath, sizeof r.picturePath);
    v.Text(r.talkPath, sizeof r.talkPath);
    v.Text(r.downloadPath, sizeof r.downloadPath);
    for (int* field : {&r.recordMinutes, &r.talkRecord, &r.windowToolbar, &r.showDevName, &r.mapShowMode,
                       &r.logQueryMax, &r.transferMode, &r.goToPlaybackBefore, &r.timeInterval, &r.timeBound,
                       &r.devRunRecord, &r.devRunDetect, &r.devRunCover, &r.devRunLose, &r.devRunExternal,
                       &r.reserved, &r.osdPosition, &r.osdTextSize, &r.osdState})
        v.Int(*field);
    v.Text(r.osdBackColor, sizeof r.osdBackColor);
    v.Text(r.osdTextColor, sizeof r.osdTextColor);
    for (int* field : {&r.boardComm, &r.boardBaudRate, &r.boardParity, &r.boardByteSize, &r.boardStopBits})
        v.Int(*field);
}

struct CPacker
{
    BYTE* out;
    std::size_t pos = 0;

    void Int(int value)
    {
        const auto u = static_cast<std::uint32_t>(value);
        // Low byte first on any host: 2788 is 0x0AE4 and is stored as E4 0A 00 00.
        for (int i = 0; i < 4; ++i)
            out[pos + i] = static_cast<BYTE>(u >> (8 * i));
        pos += 4;
    }
    void Text(const char* text, std::size_t width)
    {
        // At most width - 1 characters are taken, so the fill behind them has at least one zero.
        const std::size_t length = strnlen(text, width - 1);
        std::memcpy(out + pos, text, length);
        std::memset(out + pos + length, 0, width - length);
        pos += width;
    }
};

struct CUnpacker
{
    const BYTE* in;
    std::size_t pos = 0;

    void Int(int& value)
    {
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(in[pos + i]) << (8 * i);
        value = static_cast<int>(u);
        pos += 4;
    }
    void Text(char* text, std::size_t width)
    {
        std::memcpy(text, in + pos, width);
        text[width - 1] = 0;
        pos += width;
    }
};

} // namespace

LocalConfigBytes PackLocalConfig(const tagLocalConfig& record)
{
    LocalConfigBytes bytes{};
    // The visitor takes a record it may change; working on a copy leaves the caller's reserved
    // value alone.
    tagLocalConfig copy = record;
    copy.reserved = 0;
    CPacker packer{bytes.data()};
    VisitFields(copy, packer);
    return bytes;
}

tagLocalConfig UnpackLocalConfig(const LocalConfigBytes& bytes)
{
    tagLocalConfig record{};
    CUnpacker unpacker{bytes.data()};
    VisitFields(record, unpacker);
    return record;
}
