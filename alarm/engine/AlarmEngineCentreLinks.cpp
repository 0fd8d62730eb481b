/*
 * Copies the engine's global settings, wall screens and linkage rules into plain structures for
 * the alarm centre, and takes changed wall screen values back. Each method holds m_csData for its
 * whole run, so the caller gets a consistent snapshot and no pointer into the engine's lists. Wall
 * screens travel both ways and are matched on the way back by device and output, because the
 * engine's list may have changed in between.
 */
#include "alarm/engine/AlarmEngine.h"

#include "alarm/engine/SectionLock.h"

#include <cstddef>
#include <cstring>

// Linked channels are decoded further down from their raw bytes, so size and offsets must agree
// with the record layout. A changed struct stops the build here instead of yielding wrong ids at
// run time.
static_assert(sizeof(tagRelateChannel) == LinkedChannelRecord::kSize);
static_assert(offsetof(tagRelateChannel, id) == LinkedChannelRecord::kWindow);
static_assert(offsetof(tagRelateChannel, devid) == LinkedChannelRecord::kDeviceId);
static_assert(offsetof(tagRelateChannel, chlindex) == LinkedChannelRecord::kChannel);
static_assert(offsetof(tagRelateChannel, chlid) == LinkedChannelRecord::kChannelId);
static_assert(offsetof(tagRelateChannel, point) == LinkedChannelRecord::kPreset);

void CAlarmEngine::GetCentreGlobals(std::vector<tagCentreGlobal>& globals)
{
    CSectionLock lock(m_csData);
    globals.clear();
    for (const tagAlarmGlobal& global : m_vecGlobal)
        globals.push_back({global.alarmtype, global.actions});
}

bool CAlarmEngine::GetCentreTvScreens(std::vector<tagCentreTvScreen>& screens)
{
    CSectionLock lock(m_csData);
    screens.clear();
    for (const tagAlarmGlobal& global : m_vecGlobal) {
        // Only the first entry of this kind is used: the method returns after it, and false means
        // that none exists.
        if (global.alarmtype != kCentreTvWallKind)
            continue;
        for (const tagAlarmTvScreen& screen : global.screens)
            screens.push_back({screen.devid, screen.chlindex, screen.wndnum, screen.next, screen.windows});
        return true;
    }
    return false;
}

void CAlarmEngine::SetCentreTvScreens(const std::vector<tagCentreTvScreen>& screens)
{
    CSectionLock lock(m_csData);
    for (tagAlarmGlobal& global : m_vecGlobal) {
        if (global.alarmtype != kCentreTvWallKind)
            continue;
        // Each incoming screen is used once. With two engine screens for the same device and
        // output, the first takes the first matching input and the second takes the next one. A
        // screen without a match keeps its values.
        std::vector<bool> taken(screens.size(), false);
        for (tagAlarmTvScreen& screen : global.screens)
            for (size_t i = 0; i < screens.size(); ++i)
                if (!taken[i] && screens[i].serverId == screen.devid && screens[i].output == screen.chlindex) {
                    taken[i] = true;
                    screen.next = screens[i].inUse;
                    screen.windows = screens[i].alarms;
                    break;
                }
        return;
    }
}

void CAlarmEngine::GetCentreRelationsOf(const char* deviceId, std::vector<tagCentreRelation>& relations)
{
    CSectionLock lock(m_csData);
    relations.clear();
    // The places are indices into List(), so they hold only as long as the lock keeps the table
    // unchanged.
    for (const size_t place : m_vecRelate.RulesOf(deviceId)) {
        const tagAlarmRelate& relation = m_vecRelate.List()[place];
        tagCentreRelation copy;
        // One byte less than the target's size is copied, which keeps a full-length id out of the
        // terminator's place.
        std::memcpy(copy.deviceId, relation.devid, sizeof(copy.deviceId) - 1);
        copy.channel = relation.chlindex;
        copy.kind = relation.alarmtype;
        copy.nodeType = relation.devtype;
        for (const tagRelateChannel& linked : relation.channels)
            copy.channels.push_back(
                DecodeLinkedChannelRecord(reinterpret_cast<const uint8_t*>(&linked)));
        copy.cdsIds.assign(relation.cds.begin(), relation.cds.end());
        for (const tagRelateTts& talk : relation.tts) {
            tagCentreRelation::tagTalkOutput out;
            std::memcpy(out.ip, talk.ip, sizeof(out.ip) - 1);
            out.port = talk.port;
            out.language = talk.language;
            copy.talkOutputs.push_back(out);
        }
        for (const tagRelateSend& send : relation.send) {
            tagCentreRelation::tagMessageOutput out;
            std::memcpy(out.ip, send.ip, sizeof(out.ip) - 1);
            out.port = send.port;
            std::memcpy(out.telephone, send.telephone, sizeof(out.telephone) - 1);
            copy.messageOutputs.push_back(out);
        }
        for (const tagRelateTvWall& wall : relation.tvwall)
            copy.wallOutputs.push_back({wall.devid, wall.chlindex, wall.reserved});
        relations.push_back(std::move(copy));
    }
}
