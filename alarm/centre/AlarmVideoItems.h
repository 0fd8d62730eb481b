#pragma once

// The alarm video area's bookkeeping without the window: the alarms waiting
// for or shown in the four panes, the panes asked open for the shown alarm,
// the relation that links an alarm, the pane a linked video may take and
// what the end of an alarm's linkage closes.

#include "core/roles/AlarmLinkSource.h"
#include "core/roles/AlarmVideoItem.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// Copies text into a fixed field, cut to fit and always terminated.
template <size_t N>
void CopyAlarmText(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    if (text != nullptr)
        std::memcpy(field, text, strnlen(text, N - 1));
}

// One pane asked open for the shown alarm (or a placeholder that holds the
// panes for an alarm without links).
struct tagAlarmVideoLink
{
    char deviceId[32] = {};
    int channel = 0;
    int kind = 0;
    char timeText[32] = {};
    char linkedDeviceId[32] = {};
    int linkedChannel = 0;
    int pane = 0;
    int sourceClass = 0;
    int placeholder = 0;
};

// What names one alarm among the items and links.
struct tagAlarmVideoKey
{
    const char* deviceId = "";
    int channel = 0;
    int kind = 0;
    int sourceClass = 0;
    const char* timeText = "";
};

// The kind index of an engine alarm type: 1->1, 4->2, 3->3, 2->4, 7->5, else -1.
int EngineAlarmKind(int alarmType);
// The global setting's index: 6 for a host's external alarm, else the kind.
int EngineGlobalIndex(int kind, int sourceClass);

// The first global setting of that index, or null.
const tagCentreGlobal* FindCentreGlobal(const std::vector<tagCentreGlobal>& globals, int index);
// The first relation of the source (exact id) whose kind and node type fit
// the kind and source class; idms asks for node type 8.
const tagCentreRelation* MatchCentreRelation(const std::vector<tagCentreRelation>& relations, const char* deviceId,
                                             int channel, int kind, int sourceClass, bool idms = false);

bool SameAlarm(const tagAlarmVideoItem& item, const tagAlarmVideoKey& key);
bool SameAlarm(const tagAlarmVideoLink& link, const tagAlarmVideoKey& key);

// The alarm video list: the alarms waiting for or shown in the alarm video
// area, in their order. The open items (done not 1) are counted by source,
// so an arriving alarm learns by a lookup, not a walk over a burst's items,
// whether an alarm of its source waits already.
class CAlarmVideoList
{
public:
    bool empty() const { return m_items.empty(); }
    size_t size() const { return m_items.size(); }
    const tagAlarmVideoItem& operator[](size_t index) const { return m_items[index]; }
    std::vector<tagAlarmVideoItem>::const_iterator begin() const { return m_items.begin(); }
    std::vector<tagAlarmVideoItem>::const_iterator end() const { return m_items.end(); }

    void push_back(tagAlarmVideoItem item);
    // The item is done (1); an item done already stays as it is.
    void MarkDone(size_t index);
    void Erase(size_t index);
    void clear();

    // An item of the alarm's source (id, channel, kind, class; any time) still open.
    bool HasOpen(const tagAlarmVideoKey& key) const;
    // The first item not done, or -1.
    int FirstOpen() const;

private:
    static std::string SourceKey(const char* deviceId, int channel, int kind, int sourceClass);
    void Count(const tagAlarmVideoItem& item, int step);

    std::vector<tagAlarmVideoItem> m_items;
    std::unordered_map<std::string, int> m_openBySource;
};

// The pane a linked video of the alarm may take: paneHandle when free; 0 when
// another alarm (or a placeholder) holds the panes, the pane has no handle,
// something plays in it or a link already uses it.
int ChooseAlarmVideoPane(const std::vector<tagAlarmVideoLink>& links, const tagAlarmVideoKey& alarm, int paneHandle,
                         bool panePlays);

// The end of one alarm's linkage among the links: placeholders go, the
// alarm's links go (their panes to close) unless keep answers true.
struct tagLinkageEnd
{
    bool found = false;          // a link of the alarm was there
    bool nothingKept = false;    // no link at all stays
    std::vector<tagAlarmVideoLink> closed;
};
tagLinkageEnd EndAlarmLinks(std::vector<tagAlarmVideoLink>& links, const tagAlarmVideoKey& alarm,
                            const std::function<bool(const tagAlarmVideoLink&)>& keep);
