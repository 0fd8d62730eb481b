/*
 * Maps engine alarm kinds to map alarm types and keeps the set of active types per camera,
 * dropping a camera once its last type is removed.
 */
#include "emap/MapAlarmKinds.h"

int AlarmTypeFromEngineKind(int kind)
{
    switch (kind) {
    case 1:
        return 1;
    case 2:
        return 4;
    case 3:
        return 3;
    case 4:
        return 2;
    default:
        break;
    }
    if (kind >= 7 && kind <= 15)
        return kind + 93;
    if (kind >= 16 && kind <= 27)
        return kind + 184;
    if (kind == 28 || kind == 29)
        return kind + 272;
    if (kind == 30 || kind == 31)
        return kind + 370;
    return -1;
}

bool CCameraAlarmKinds::Add(int cameraId, int type)
{
    const auto it = m_kinds.find(cameraId);
    if (it == m_kinds.end())
        return false;
    // A set keeps one copy, so a type added twice is gone after one Remove.
    it->second.insert(type);
    return true;
}

bool CCameraAlarmKinds::Remove(int cameraId, int type)
{
    const auto it = m_kinds.find(cameraId);
    if (it == m_kinds.end())
        return true;
    it->second.erase(type);
    if (!it->second.empty())
        return false;
    // Has tests only for the key, so an empty set must not stay.
    m_kinds.erase(it);
    return true;
}
