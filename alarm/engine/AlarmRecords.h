#pragma once

#include "core/events/AlarmTaskRecords.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// The alarm configuration of one user: tasks (sources armed together), plans
// (daily windows in which tasks run), one global setting per alarm kind and
// the linkage rules. Every record is a value type: a copy copies every field
// and every element of its vectors and maps.
//
// char fields hold text in the ANSI code page, wchar_t fields wide text, both
// terminated inside the field. Times are seconds since 1970-01-01 UTC.

// One TV-wall screen of the TV-wall output setting (kind -1).
struct tagAlarmTvScreen
{
    int32_t devid = 0;           // VMS server id
    int32_t chlindex = 0;        // screen index from 0
    int32_t wndnum = 0;          // windows of its split
    int32_t next = 0;            // run time only
    std::map<int32_t, int32_t> windows;  // run time only
};

// Global setting of one alarm kind.
struct tagAlarmGlobal
{
    int32_t alarmtype = 0;       // 1 loss .. 7 bank terminal, -1 TV-wall output
    int32_t actions = 0;         // 0x1 sound, 0x2 video, 0x4 assist, 0x8 linkage, 0x10 map, 0x20 output, 0x40 record
    int32_t soundOptions = 0;    // 0x1 duration is a mode, 0x2 seconds, 0x10000 a file is set
    int32_t soundDuration = 0;
    char soundFile[256] = {};
    int32_t videoOptions = 0;
    int32_t videoDuration = 0;
    int32_t videoExtra = 0;
    int32_t assistOptions = 0;
    int32_t assistDuration = 0;
    int32_t assistExtra = 0;
    int32_t recordOptions = 0;
    int32_t recordMinutes = 0;
    int32_t recordExtra = 0;
    int32_t popupLimit = 0;
    int32_t extra = 0;
    char extraText[32] = {};
    std::vector<tagAlarmTvScreen> screens;
};

struct tagRelateChannel
{
    int32_t id = 0;
    char devid[32] = {};
    int32_t chlindex = 0;
    int32_t chlid = 0;
    char devname[32] = {};
    char chlname[32] = {};
    char depname[32] = {};       // kept by the XML document only
    char point[32] = {};
    int32_t devtype = 0;
    int32_t nparam2 = 0;         // 0x1 light, 0x2 assist 1, 0x4 assist 2, 0x8 record
};

struct tagRelateTts
{
    char ip[32] = {};
    int32_t port = 0;
    int32_t language = 0;
};

struct tagRelateSend
{
    char ip[32] = {};
    int32_t port = 0;
    char telephone[32] = {};
};

struct tagRelateTvWall
{
    uint32_t devid = 0;          // IPv4 address of the VMS server, host order
    int32_t chlindex = 0;
    int32_t reserved = 0;
};

// Linkage rule of one alarm source.
struct tagAlarmRelate
{
    int32_t id = 0;              // 1..1999, from g_relationIds
    char devid[32] = {};
    int32_t chlindex = 0;
    int32_t chlid = 0;
    char devname[32] = {};
    char chlname[32] = {};
    int32_t devtype = 0;
    int32_t alarmtype = 0;
    int32_t nparam2 = 0;         // 0x1 sound, 0x2 alarm page, 0x4 map, 0x8 TV wall
    std::vector<tagRelateChannel> channels;
    std::vector<int32_t> cds;
    std::vector<tagRelateTts> tts;
    std::vector<tagRelateSend> send;
    std::vector<tagRelateTvWall> tvwall;
};

using AlarmGlobalList = std::vector<tagAlarmGlobal>;
using AlarmRelateList = std::vector<tagAlarmRelate>;

// A table of used ids; entry 0 is never handed out. Ids are taken on the
// interface thread while the engine's worker rebuilds the tables, so each
// operation holds the table's own lock.
class CIdTable
{
public:
    explicit CIdTable(int entries);

    // Lowest free id, marked used; -1 when every id is taken.
    int Alloc();
    void Clear();
    // Ids outside 1..last are ignored.
    void Mark(int id);
    bool IsUsed(int id) const;
    // Clears the table and marks exactly these ids, in one step.
    void Rebuild(const std::vector<int>& ids);
    int Last() const { return static_cast<int>(m_flags.size()) - 1; }

private:
    mutable std::mutex m_mutex;
    std::vector<int32_t> m_flags;
};

extern CIdTable g_alarmSourceIds;    // 1..9999
extern CIdTable g_relationIds;       // 1..1999
extern CIdTable g_relateChannelIds;  // 1..9999

int AllocAlarmSourceId();
int AllocRelationId();
int AllocRelateChannelId();

// Rebuild the tables from the data they number.
void RebuildAlarmSourceIds(const AlarmTaskMap& tasks);
void RebuildRelationIds(const AlarmRelateList& relations);

constexpr int kLastAlarmSourceId = 9999;
constexpr int kLastRelationId = 1999;
constexpr int kLastRelateChannelId = 9999;
