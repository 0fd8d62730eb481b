#pragma once

// The alarm engine's alarm kinds as the map window's alarm types, and the
// active alarm types of one camera icon.

#include <map>
#include <set>

// The engine kind as an alarm type: 1 1, 2 4, 3 3, 4 2, 7-15 100-108,
// 16-27 200-211, 28-29 300-301, 30-31 400-401; -1 for any other.
int AlarmTypeFromEngineKind(int kind);

// Active alarm types per camera id. Kept as values rather than bits: types
// 100 and up would share bits with the small ones (100 AND 31 is 4), and an
// icon could stop flashing while an alarm is still active.
class CCameraAlarmKinds
{
public:
    bool Has(int cameraId) const { return m_kinds.count(cameraId) != 0; }
    // Adds the type to an icon that has an entry; false when it has none.
    bool Add(int cameraId, int type);
    // Starts the entry with the type alone.
    void Reset(int cameraId, int type) { m_kinds[cameraId] = {type}; }
    // Removes the type; true when the icon has no entry left (erased, or
    // none was there).
    bool Remove(int cameraId, int type);
    void Erase(int cameraId) { m_kinds.erase(cameraId); }
    void Clear() { m_kinds.clear(); }
    bool Empty() const { return m_kinds.empty(); }

private:
    std::map<int, std::set<int>> m_kinds;
};
