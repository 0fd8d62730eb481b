/*
 * Turns the organisation tree into the rows of a device grid, and those rows into list texts, cell
 * images and menu lookups. Building has two passes: a walk flattens the departments' units into
 * steps, each head followed by its sources, and laying puts the steps through a filter and gives
 * the rows of a block one common first list row. Both passes can pause and go on later from a
 * saved position. The sorts move whole blocks and then renumber them. Drawing and the menu lookups
 * work out list rows and columns from each row's firstRow and channel.
 */
#include "alarm/centre/DeviceGridRows.h"

#include "core/base/Sorts.h"
#include "organisation/model/ListedSources.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/UnitsByName.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

enum Question
{
    ASK_ARMED,
    ASK_ALARM,
    ASK_ANY
};

constexpr int kDeviceClass = 1;
constexpr int kHostClass = 2;
constexpr int kIdmsClass = 3;
constexpr int kMaxChannels = 256;

// The iDms alarm codes in the module's order.
std::vector<int> IdmsCodes()
{
    // Nine, twelve and four codes make 25 cells per iDms channel. Their cell keys are code + 6, so
    // they start at 106 and stay clear of keys 0 to 5, which the other rows use.
    std::vector<int> codes;
    for (int code = 100; code <= 108; ++code)
        codes.push_back(code);
    for (int code = 200; code <= 211; ++code)
        codes.push_back(code);
    for (int code : {300, 301, 400, 401})
        codes.push_back(code);
    return codes;
}

void CopyId(char (&target)[32], const char* id)
{
    std::snprintf(target, sizeof(target), "%s", id);
}

CString Wide(const char* text)
{
    return CString(CA2W(text));
}

// A grid row of a source starting at firstRow: its kind, owner id and
// channel, its name, its owner's name and its department.
tagDeviceInfoList MakeRow(int rowType, int firstRow, const char* id, int channel, const char* name,
                          const CString& owner, const CString& department)
{
    tagDeviceInfoList row;
    row.rowType = rowType;
    row.firstRow = firstRow;
    CopyId(row.deviceId, id);
    row.channel = channel;
    row.text1 = Wide(name);
    row.text2 = owner;
    row.text3 = department;
    return row;
}

bool Before(const std::string& a, const std::string& b)
{
    return CompareStrings256(a.c_str(), b.c_str()) == 2;
}

// A department's departments first, each with what lies below it, then the department.
void DepartmentsInWalkOrder(CFLXmlNode* department, std::vector<CFLXmlNode*>& order)
{
    for (const auto& [index, child] : department->departments)
        DepartmentsInWalkOrder(child, order);
    order.push_back(department);
}

void SetCell(tagDeviceInfoList& row, int key, int kind)
{
    GridCellState cell;
    cell.alarmKind = kind;
    row.cells[key] = cell;
}

}  // namespace

int GridAlarmImage(int alarmKind)
{
    switch (alarmKind) {
    case 3: return 6;
    case 1: return 2;
    case 4: return 8;
    case 2: return 4;
    default: return -1;
    }
}

int GridArmedImage(int alarmKind)
{
    switch (alarmKind) {
    case 3: return 12;
    case 1: return 10;
    case 4: return 13;
    case 2: return 11;
    default: return -1;
    }
}

int GridDisarmedImage(int alarmKind)
{
    switch (alarmKind) {
    case 3: return 7;
    case 1: return 3;
    case 4: return 9;
    case 2: return 5;
    default: return -1;
    }
}

int GridBlinkImage(int alarmKind)
{
    switch (alarmKind) {
    case 3: return 16;
    case 1: return 17;
    case 4: return 18;
    case 2: return 19;
    default: return -1;
    }
}

// Offset of a kind's list row within its block. FindGridMenuSource repeats the order 3, 1, 4, 2 in
// its own table and the type labels follow it, so a change here has to be made there too.
int GridKindRow(int alarmKind)
{
    switch (alarmKind) {
    case 3: return 0;
    case 1: return 1;
    case 4: return 2;
    case 2: return 3;
    default: return -1;
    }
}

// The departments in walk order, and in the current one its devices, alarm
// hosts and iDms units (each kind sorted by name, equal names in the
// directory's order) as far as they are walked.
struct DeviceGridRows::WalkCursor
{
    std::vector<CFLXmlNode*> departments;
    size_t department = 0;
    std::unique_ptr<CUnitsByName> listing;
    bool listed = false;
    std::vector<DepartmentUnit> units;
    size_t next = 0;
};

DeviceGridRows::DeviceGridRows(COrganizationDirectory& directory, IDorvan* module)
    : m_directory(directory), m_module(module)
{
}

DeviceGridRows::~DeviceGridRows() = default;

int DeviceGridRows::HostBlockRows(int zoneCount)
{
    // Integer division rounds toward zero, so 0 zones still give 2 rows. 32 zones give 2 * (31 /
    // 32) + 2 = 2, and 33 give 2 * (32 / 32) + 2 = 4.
    return 2 * ((zoneCount - 1) / kZonesPerGroup) + 2;
}

// Looks the id up in an index built on the first call after a change; a null id counts as the
// empty one. The index holds pointers into rows, so code that moves rows has to clear
// m_rowsIndexed.
const std::vector<tagDeviceInfoList*>& DeviceGridRows::RowsOf(const char* deviceId)
{
    if (!m_rowsIndexed) {
        m_rowsById.clear();
        for (tagDeviceInfoList& row : rows)
            m_rowsById[std::string(row.deviceId, strnlen(row.deviceId, sizeof(row.deviceId)))].push_back(&row);
        m_rowsIndexed = true;
    }
    static const std::vector<tagDeviceInfoList*> kNone;
    const auto found = m_rowsById.find(deviceId ? std::string(deviceId) : std::string());
    return found == m_rowsById.end() ? kNone : found->second;
}

void DeviceGridRows::BuildByTree(const RowFilter& filter)
{
    BeginBuildByTree();
    LayMore(filter, [](int) { return true; });
}

void DeviceGridRows::BeginBuildByTree()
{
    m_rowsIndexed = false;
    rows.clear();
    BeginWalk(true);
    nextRow = 0;
    m_layAt = 0;
}

// Does the next part of a build and tells whether it is finished. The walk has to be complete
// before the first block is laid, and m_cursor is set as long as it is not. After a false return
// the next call goes on at the cursor or at m_layAt.
bool DeviceGridRows::LayMore(const RowFilter& filter, const std::function<bool(int)>& more)
{
    if (m_cursor) {
        if (!WalkMore(more))
            return false;
        rows.reserve(m_walk.size());
    }
    while (m_layAt < m_walk.size()) {
        const size_t laid = rows.size();
        m_layAt = LayBlock(filter, m_layAt);
        // One is added so that a block the filter empties still counts as work. After the last
        // block nothing is asked, so the same call finishes the build.
        if (m_layAt < m_walk.size() && !more(static_cast<int>(rows.size() - laid) + 1))
            return false;
    }
    m_walkNames.clear();
    m_builtSources.clear();
    m_builtSources.reserve(rows.size());
    // Taken while the rows are still in walk order, before a sort moves them; AdmittedSources
    // gives its list in that order too.
    for (const tagDeviceInfoList& row : rows)
        m_builtSources.push_back({row.rowType, row.deviceId, row.channel});
    return true;
}

// Runs the laying code with m_sourcesOnly set, which yields the sources a build with this filter
// would show and leaves rows alone. A finished walk is used again; otherwise a walk without names
// is enough, as AddRow then returns before it reads them.
std::vector<GridSourceKey> DeviceGridRows::AdmittedSources(const RowFilter& filter)
{
    if (!m_walked)
        Walk(false);
    std::vector<GridSourceKey> sources;
    sources.reserve(m_builtSources.size());
    // Lay counts nextRow from 0 again, but the value of the last build belongs to the rows that
    // stay.
    const int keptNextRow = nextRow;
    m_sourcesOnly = &sources;
    Lay(filter);
    m_sourcesOnly = nullptr;
    nextRow = keptNextRow;
    return sources;
}

void DeviceGridRows::Lay(const RowFilter& filter)
{
    nextRow = 0;
    for (size_t at = 0; at < m_walk.size();)
        at = LayBlock(filter, at);
}

// Lays the block whose head is at this step and returns the index of the next head. Sources are
// stepped over even when their head is not shown, or the next call would take one of them for a
// head. The filter refuses with a negative number.
size_t DeviceGridRows::LayBlock(const RowFilter& filter, size_t head)
{
    const size_t count = m_walk.size();
    size_t at = head + 1;
    const WalkStep& step = m_walk[head];
    const char* id = step.id.c_str();
    // The sources of a block follow its head in the walk.
    const auto member = [&](int rowType) { return at < count && m_walk[at].rowType == rowType; };
    switch (step.rowType) {
    case GRID_ROW_IPC:
        if (filter(id, step.askChannel, GRID_ROW_IPC) < 0)
            break;
        if (tagDeviceInfoList* row = AddRow(head)) {
            SetCell(*row, 0, 7);
            SetCell(*row, 1, 3);
            SetCell(*row, 2, 1);
            SetCell(*row, 3, 4);
            // For a camera, channel is a flag and not a number: 1 when its input is in use, which
            // adds the cell for kind 2.
            if (step.channel != 0)
                SetCell(*row, 4, 2);
        }
        nextRow += kDeviceBlockRows;
        break;
    case GRID_ROW_RECORDER: {
        // The filter is not asked about the recorder itself. The header goes in first, because it
        // has to stand before its sources, and comes out again when none is admitted.
        if (tagDeviceInfoList* header = AddRow(head))
            SetCell(*header, 0, 7);
        bool added = false;
        for (; member(GRID_ROW_CHANNEL) || member(GRID_ROW_ALARM_INPUT); ++at) {
            const WalkStep& source = m_walk[at];
            if (filter(id, source.askChannel, source.rowType) < 0)
                continue;
            if (tagDeviceInfoList* row = AddRow(at)) {
                if (source.rowType == GRID_ROW_CHANNEL) {
                    // A channel row has keys 1 to 3 and an input row key 4, so a missing key tells
                    // AddCell that the row has no such cell.
                    SetCell(*row, 1, 3);
                    SetCell(*row, 2, 1);
                    SetCell(*row, 3, 4);
                } else {
                    SetCell(*row, 4, 2);
                }
            }
            added = true;
        }
        // The header is the last row when nothing followed it.
        if (added)
            nextRow += kDeviceBlockRows;
        else
            DropLast();
        break;
    }
    case GRID_ROW_HOST: {
        // Unlike a recorder, a host is asked about itself and stays when no zone is admitted; it
        // then still takes two rows.
        const bool shown = filter(id, step.askChannel, GRID_ROW_HOST) >= 0;
        if (tagDeviceInfoList* header = shown ? AddRow(head) : nullptr)
            SetCell(*header, 0, 7);
        int zones = 0;
        for (; member(GRID_ROW_ZONE); ++at) {
            if (!shown || filter(id, m_walk[at].askChannel, GRID_ROW_ZONE) < 0)
                continue;
            if (tagDeviceInfoList* row = AddRow(at))
                SetCell(*row, 5, 2);
            ++zones;
        }
        // The same measure as the renumbering: two rows per 32 zones.
        if (shown)
            nextRow += HostBlockRows(zones);
        break;
    }
    case GRID_ROW_IDMS: {
        const bool shown = filter(id, step.askChannel, GRID_ROW_IDMS) >= 0;
        if (tagDeviceInfoList* header = shown ? AddRow(head) : nullptr)
            SetCell(*header, 0, 7);
        bool added = false;
        for (; member(GRID_ROW_IDMS_CHANNEL); ++at) {
            if (!shown || filter(id, m_walk[at].askChannel, GRID_ROW_IDMS_CHANNEL) < 0)
                continue;
            added = true;
            if (tagDeviceInfoList* row = AddRow(at))
                for (int code : IdmsCodes())
                    SetCell(*row, code + 6, code);
        }
        // A unit none of whose channels is admitted is not shown.
        if (!shown)
            break;
        if (added)
            nextRow += kDeviceBlockRows;
        else
            DropLast();
        break;
    }
    default: break;
    }
    return at;
}

// Rows laid before nextRow moves on get the same firstRow, which marks them as one block. The
// result is null when sources alone are collected, so callers test it before they set cells.
tagDeviceInfoList* DeviceGridRows::AddRow(size_t step)
{
    const WalkStep& source = m_walk[step];
    if (m_sourcesOnly != nullptr) {
        m_sourcesOnly->push_back({source.rowType, source.id, source.channel});
        return nullptr;
    }
    const WalkNames& names = m_walkNames[step];
    rows.push_back(MakeRow(source.rowType, nextRow, source.id.c_str(), source.channel, names.name,
                           Widened(m_ownerName, names.owner), Widened(m_departmentName, names.department)));
    return &rows.back();
}

// Rows of one block share owner and department, so the last conversion of each is kept until the
// name changes. An empty result is converted anew, which covers the first use.
const CString& DeviceGridRows::Widened(WideName& last, const char* text)
{
    if (last.wide.IsEmpty() || last.narrow != text) {
        last.narrow = text;
        last.wide = Wide(text);
    }
    return last.wide;
}

void DeviceGridRows::DropLast()
{
    if (m_sourcesOnly != nullptr)
        m_sourcesOnly->pop_back();
    else
        rows.pop_back();
}

void DeviceGridRows::Walk(bool withNames)
{
    BeginWalk(withNames);
    WalkMore([](int) { return true; });
}

void DeviceGridRows::BeginWalk(bool withNames)
{
    m_walk.clear();
    m_walkNames.clear();
    m_walkWithNames = withNames;
    // Stays false until the last unit is through, so that AdmittedSources does not take half a
    // walk for a whole one.
    m_walked = false;
    m_cursor = std::make_unique<WalkCursor>();
    for (const auto& [index, department] : m_directory.GetRoot()->departments)
        DepartmentsInWalkOrder(department, m_cursor->departments);
}

// Goes on from the cursor, which BeginWalk must have set. A department's units are first listed in
// steps, then walked one per round. The position moves on before more is asked, so a pause neither
// repeats nor skips a unit. The cursor holds plain node pointers, so the nodes have to outlive a
// paused walk.
bool DeviceGridRows::WalkMore(const std::function<bool(int)>& more)
{
    WalkCursor& c = *m_cursor;
    while (c.department < c.departments.size()) {
        CFLXmlNode* department = c.departments[c.department];
        if (!c.listed) {
            if (!c.listing)
                c.listing = std::make_unique<CUnitsByName>(
                    *department, std::vector<UnitKind>{UnitKind::Device, UnitKind::AlarmHost, UnitKind::IDms});
            const int work = c.listing->Step();
            if (c.listing->Done()) {
                c.units = c.listing->Take();
                c.listing.reset();
                c.listed = true;
                c.next = 0;
            }
            if (!more(work))
                return false;
            continue;
        }
        if (c.next == c.units.size()) {
            c.listed = false;
            ++c.department;
            continue;
        }
        const auto* named = dynamic_cast<IFLDepartment*>(department);
        const size_t stepsBefore = m_walk.size();
        const DepartmentUnit unit = c.units[c.next++];
        WalkUnit(unit.kind, unit.node, named ? named->departmentName : "");
        // This can pause even after the very last unit; the next call then finds nothing left and
        // completes the walk.
        if (!more(static_cast<int>(m_walk.size() - stepsBefore) + 1))
            return false;
    }
    m_cursor.reset();
    m_walked = true;
    return true;
}

// channel goes into the row and askChannel to the filter. They differ for a camera, whose row
// holds the 0 or 1 flag, and for an alarm host, whose row holds -1 while the filter is asked with
// -2.
void DeviceGridRows::AddStep(int rowType, const char* id, int channel, int askChannel, const char* name,
                             const char* owner, const char* department)
{
    m_walk.push_back({rowType, channel, askChannel, id});
    if (m_walkWithNames)
        m_walkNames.push_back({name, owner, department});
}

void DeviceGridRows::WalkUnit(UnitKind kind, CFLXmlNode* unit, const char* departmentName)
{
    switch (kind) {
    case UnitKind::Device: WalkDevice(static_cast<CFLDevice*>(unit), departmentName); return;
    case UnitKind::AlarmHost: {
        auto* host = static_cast<CFLAlarmHost*>(unit);
        AddStep(GRID_ROW_HOST, host->hostId, -1, -2, host->hostName, host->hostName, departmentName);
        for (const auto& [index, zone] : host->channels)
            AddStep(GRID_ROW_ZONE, host->hostId, zone->channelNumber, zone->channelNumber, zone->channelName,
                    host->hostName, departmentName);
        return;
    }
    case UnitKind::IDms: {
        auto* iDms = static_cast<CFLiDms*>(unit);
        AddStep(GRID_ROW_IDMS, iDms->iDmsId, -1, -1, iDms->iDmsName, iDms->iDmsName, departmentName);
        for (const auto& [index, channel] : iDms->channels)
            AddStep(GRID_ROW_IDMS_CHANNEL, iDms->iDmsId, channel->channelNumber, channel->channelNumber,
                    channel->channelName, iDms->iDmsName, departmentName);
        return;
    }
    case UnitKind::Server: return;
    }
}

void DeviceGridRows::WalkDevice(CFLDevice* device, const char* departmentName)
{
    // The match is exact, case included; a device of another type is walked as a recorder.
    if (std::strcmp(device->deviceType, "IPC") == 0) {
        AddStep(GRID_ROW_IPC, device->deviceId, IsCameraInputInUse(*device) ? 1 : 0, 0, device->deviceName,
                device->deviceName, departmentName);
        return;
    }
    AddStep(GRID_ROW_RECORDER, device->deviceId, 0, 0, device->deviceName, device->deviceName, departmentName);
    std::vector<CFLChannel*> channels;
    for (const auto& [index, channel] : device->channels) {
        // The limit counts channels in the device's own order, before the sort and the access
        // check, so channels that fail the check use it up too. Alarm inputs have no such limit.
        if (static_cast<int>(channels.size()) == kMaxChannels)
            break;
        channels.push_back(channel);
    }
    std::stable_sort(channels.begin(), channels.end(),
                     [](CFLChannel* a, CFLChannel* b) { return a->channelNumber < b->channelNumber; });
    for (CFLChannel* channel : channels) {
        const int n = channel->channelNumber;
        if (CSourceAccess::Channel(*device, n, SourceUse::See))
            AddStep(GRID_ROW_CHANNEL, device->deviceId, n, n, channel->channelName, device->deviceName,
                    departmentName);
    }
    std::vector<CFLAlarm*> inputs;
    for (const auto& [index, input] : device->alarmInputs)
        if (CSourceAccess::AlarmInput(*device, input->alarmNumber, SourceUse::See))
            inputs.push_back(input);
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](CFLAlarm* a, CFLAlarm* b) { return a->alarmNumber < b->alarmNumber; });
    for (CFLAlarm* input : inputs)
        AddStep(GRID_ROW_ALARM_INPUT, device->deviceId, input->alarmNumber, input->alarmNumber, input->alarmName,
                device->deviceName, departmentName);
}

// Fetches the present name from the directory, not the one stored when the row was laid. When the
// node is not found it returns false and leaves name untouched.
bool DeviceGridRows::BlockName(const tagDeviceInfoList& row, std::string& name) const
{
    auto& directory = const_cast<COrganizationDirectory&>(m_directory);
    switch (row.rowType) {
    case GRID_ROW_IDMS:
    case GRID_ROW_IDMS_CHANNEL:
        if (CFLiDms* unit = directory.FindIDms(row.deviceId)) {
            name = unit->iDmsName;
            return true;
        }
        return false;
    case GRID_ROW_HOST:
    case GRID_ROW_ZONE:
        if (CFLAlarmHost* host = directory.FindAlarmHost(row.deviceId)) {
            name = host->hostName;
            return true;
        }
        return false;
    default:
        if (CFLDevice* device = directory.FindDevice(row.deviceId)) {
            name = device->deviceName;
            return true;
        }
        return false;
    }
}

// An id counts within its kind, because devices, hosts and iDms units are looked up separately: a
// host and a device with equal ids are two nodes.
bool DeviceGridRows::SameNode(const tagDeviceInfoList& a, const tagDeviceInfoList& b)
{
    const auto kindOf = [](int rowType) {
        switch (rowType) {
        case GRID_ROW_IDMS:
        case GRID_ROW_IDMS_CHANNEL: return 2;
        case GRID_ROW_HOST:
        case GRID_ROW_ZONE: return 1;
        default: return 0;
        }
    };
    return kindOf(a.rowType) == kindOf(b.rowType) && std::strncmp(a.deviceId, b.deviceId, sizeof(a.deviceId)) == 0;
}

// Packs the blocks one after another in their present order. The old firstRow values mark the
// borders but are overwritten on the way, so blockFirst keeps the old value for the comparison.
// Say a sort puts a camera from row 2 before a host of 10 zones from row 0: the camera gets 0,
// then the host's old 0 differs from 2, and start grows by the camera's four rows to 4.
void DeviceGridRows::Renumber()
{
    int start = 0;
    int blockFirst = 0;
    bool blockIsHost = false;
    int zones = 0;
    // Needed for the first row, whose firstRow may equal the starting value of blockFirst.
    bool any = false;
    for (tagDeviceInfoList& row : rows) {
        if (!any || row.firstRow != blockFirst) {
            if (any)
                start += blockIsHost ? HostBlockRows(zones) : kDeviceBlockRows;
            any = true;
            blockFirst = row.firstRow;
            blockIsHost = row.rowType == GRID_ROW_HOST;
            zones = 0;
        }
        if (row.rowType == GRID_ROW_ZONE)
            ++zones;
        row.firstRow = start;
    }
}

bool DeviceGridRows::OrderByName()
{
    // Each row goes before the first row of a greater name, so rows of equal
    // names keep their order: a stable sort by block name. The rows of one
    // node lie together and share its name, so sorting those runs whole
    // orders the rows the same, with one name asked and compared per block.
    std::vector<std::string> names;
    std::vector<size_t> runStarts;
    const tagDeviceInfoList* previous = nullptr;
    for (size_t at = 0; at < rows.size(); ++at) {
        const tagDeviceInfoList& row = rows[at];
        if (!previous || !SameNode(*previous, row)) {
            std::string name;
            // A missing node ends the method before rows is touched, so the old order stays whole.
            if (!BlockName(row, name))
                return false;
            names.push_back(std::move(name));
            runStarts.push_back(at);
        }
        previous = &row;
    }
    // Closes the last run, so that each run reaches from its own start to the next entry.
    runStarts.push_back(rows.size());
    std::vector<size_t> order(names.size());
    for (size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Before(names[a], names[b]); });
    Regroup(runStarts, order);
    return true;
}

// Gives 0 without a module, and also when the call leaves state alone, so an unknown state reads
// as not armed, not in alarm and not bypassed. ASK_ANY does not pass deviceClass on.
char DeviceGridRows::Ask(int question, const char* id, int channel, int kind, int deviceClass) const
{
    char state = 0;
    if (!m_module)
        return 0;
    switch (question) {
    case ASK_ARMED: m_module->GetAlarmState(id, channel, kind, &state, deviceClass); break;
    case ASK_ALARM: m_module->GetChannelAlarmState(id, channel, kind, &state, deviceClass); break;
    default: m_module->GetAnyAlarmState(id, channel, kind, &state); break;
    }
    return state;
}

// Counts armed kinds: up to 3 for a channel, up to 4 for a camera with its input in use, up to 25
// for an iDms channel. Header rows of recorders, hosts and iDms units add 0.
int DeviceGridRows::ArmedCount(const tagDeviceInfoList& row) const
{
    int count = 0;
    auto armed = [&](int channel, int kind, int deviceClass) {
        count += Ask(ASK_ARMED, row.deviceId, channel, kind, deviceClass) != 0 ? 1 : 0;
    };
    switch (row.rowType) {
    case GRID_ROW_IPC:
        for (int kind : {1, 3, 4})
            armed(0, kind, kDeviceClass);
        if (row.channel != 0)
            armed(0, 2, kDeviceClass);
        break;
    case GRID_ROW_CHANNEL:
        for (int kind : {1, 3, 4})
            armed(row.channel, kind, kDeviceClass);
        break;
    case GRID_ROW_ALARM_INPUT: armed(row.channel, 2, kDeviceClass); break;
    // Asked with -1 instead of the zone's number, as in BuildItemsFrom. The question is the same
    // for each zone of a host, so an armed host adds one for each of its zone rows.
    case GRID_ROW_ZONE: armed(-1, 2, kHostClass); break;
    case GRID_ROW_IDMS_CHANNEL:
        for (int code : IdmsCodes())
            armed(row.channel, code, kIdmsClass);
        break;
    default: break;
    }
    return count;
}

void DeviceGridRows::OrderByState()
{
    // The first row of each block with its count, in the rows' order.
    std::vector<size_t> blockStarts;
    std::vector<int> blockCount;
    for (size_t at = 0; at < rows.size(); ++at) {
        const tagDeviceInfoList& row = rows[at];
        const bool starts = row.rowType == GRID_ROW_RECORDER || row.rowType == GRID_ROW_IPC ||
                            row.rowType == GRID_ROW_HOST || row.rowType == GRID_ROW_IDMS;
        // The test for empty covers a first row that is no header, so that back() below has a
        // count to add to.
        if (starts || blockStarts.empty()) {
            blockStarts.push_back(at);
            blockCount.push_back(0);
        }
        blockCount.back() += ArmedCount(row);
    }
    blockStarts.push_back(rows.size());
    // Whole blocks by descending count; equal counts keep their order.
    std::vector<size_t> order(blockCount.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Counts of 1, 3 and 3 give the order 1, 2, 0: the two blocks with 3 go first, in the order
    // they had.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return blockCount[a] > blockCount[b]; });
    Regroup(blockStarts, order);
}

// The shared end of both sorts. Renumber reads the rows in their new sequence, so it has to follow
// Arrange. The index by id points at the old places, so it is dropped and built again on its next
// use.
void DeviceGridRows::Regroup(const std::vector<size_t>& groupStarts, const std::vector<size_t>& order)
{
    rows.Arrange(groupStarts, order);
    Renumber();
    m_rowsIndexed = false;
}

// Adds the cell under one key, or nothing when the row lacks it, so callers can try keys 1 to 4
// whatever the row type. Kind 4 in a block at row 8 goes to list row 8 + 2 = 10.
void DeviceGridRows::AddCell(GridItems& out, tagDeviceInfoList& row, int key, int column, int askChannel)
{
    auto found = row.cells.find(key);
    if (found == row.cells.end())
        return;
    GridCellState& cell = found->second;
    const int kind = cell.alarmKind;
    const int listRow = row.firstRow + GridKindRow(kind);
    // An alarm wins over the armed state, which is then not asked for and keeps its stored value.
    if (Ask(ASK_ALARM, row.deviceId, askChannel, kind, kDeviceClass) != 0) {
        cell.alarmState = 1;
        out.cells.push_back({listRow, column, GridAlarmImage(kind)});
        return;
    }
    cell.armed = Ask(ASK_ARMED, row.deviceId, askChannel, kind, kDeviceClass) != 0 ? 1 : 0;
    out.cells.push_back({listRow, column, cell.armed ? GridArmedImage(kind) : GridDisarmedImage(kind)});
}

GridItems DeviceGridRows::BuildItems()
{
    size_t at = 0;
    return BuildItemsFrom(at, [](int) { return true; });
}

// Builds whole blocks from at onwards and leaves at on the first row not built, for the caller to
// pass back; at equal to rows.size() means finished. more is not asked before the first block, so
// a call gets on even when more would stop at once.
GridItems DeviceGridRows::BuildItemsFrom(size_t& at, const std::function<bool(int)>& more)
{
    GridItems out;
    int zoneLabelRow = 0;
    static const wchar_t* const kRecorderTypes[] = {L"Moving Detect", L"Video Lose", L"Video Cover", L"OuterAlarm"};
    static const wchar_t* const kIpcTypes[] = {L"Moving Detect", L"Video Lose", L"VideoCover", L"OuterAlarm"};
    std::string name;
    const tagDeviceInfoList* previous = nullptr;
    int built = 0;
    for (; at < rows.size(); ++at) {
        tagDeviceInfoList& row = rows[at];
        // A part ends before a block.
        if (previous && row.firstRow != previous->firstRow) {
            if (!more(built))
                return out;
            built = 0;
        }
        // The rows of a block name one node: it is looked up once.
        if (!(previous && SameNode(*previous, row)) && !BlockName(row, name)) {
            // A missing node ends the grid here: later rows get no items, and at tells the caller
            // that nothing is left to build.
            at = rows.size();
            break;
        }
        previous = &row;
        ++built;
        const int b = row.firstRow;
        switch (row.rowType) {
        case GRID_ROW_HOST: {
            const bool online = m_directory.GetAlarmHostState(row.deviceId) != 0;
            out.items.push_back({b, Wide(name.c_str()), online ? GRID_IMAGE_ONLINE : GRID_IMAGE_OFFLINE, L"Arm", L"", b});
            // The header brings the two labels of the first zone group; zone rows add the labels
            // when another group begins.
            out.items.push_back({b + 1, CString(), -1, L"ByPass", L"(1)", b});
            zoneLabelRow = 0;
            break;
        }
        case GRID_ROW_RECORDER: {
            const bool online = m_directory.GetDeviceState(row.deviceId) != 0;
            for (int i = 0; i < kDeviceBlockRows; ++i)
                out.items.push_back({b + i, i == 0 ? Wide(name.c_str()) : CString(),
                                     i == 0 ? (online ? GRID_IMAGE_ONLINE : GRID_IMAGE_OFFLINE) : -1,
                                     kRecorderTypes[i], L"", b});
            break;
        }
        case GRID_ROW_IPC: {
            const bool online = m_directory.GetDeviceState(row.deviceId) != 0;
            for (int i = 0; i < kDeviceBlockRows; ++i)
                out.items.push_back({b + i, i == 0 ? Wide(name.c_str()) : CString(),
                                     i == 0 ? (online ? GRID_IMAGE_IPC_ONLINE : GRID_IMAGE_IPC_OFFLINE) : -1,
                                     kIpcTypes[i], L"", b});
            // Starts at key 1 because key 0 holds kind 7, for which GridKindRow gives -1, a row
            // above the block.
            for (int key = 1; key <= 4; ++key)
                AddCell(out, row, key, 2, 0);
            break;
        }
        case GRID_ROW_CHANNEL:
        case GRID_ROW_ALARM_INPUT:
            // A channel and an input with the same number share a column but lie in different list
            // rows. Columns 0 and 1 are taken by the name and the type, hence the + 2.
            for (int key = 1; key <= 4; ++key)
                AddCell(out, row, key, row.channel + 2, row.channel);
            break;
        case GRID_ROW_ZONE: {
            // Zone 40 of a host at row 10 is in group 1: arm row 12, bypass row 13, label (33) and
            // column 40 % 32 + 2 = 10.
            const int group = row.channel / kZonesPerGroup;
            if (2 * group != zoneLabelRow) {
                CString suffix;
                suffix.Format(L"(%d)", kZonesPerGroup * group + 1);
                out.items.push_back({b + 2 * group, CString(), -1, L"Arm", L"", b});
                out.items.push_back({b + 2 * group + 1, CString(), -1, L"ByPass", suffix, b});
                zoneLabelRow = 2 * group;
            }
            const int column = row.channel % kZonesPerGroup + 2;
            GridCellState& cell = row.cells[5];
            cell.alarmKind = 2;
            int image;
            if (Ask(ASK_ALARM, row.deviceId, row.channel, 2, kHostClass) != 0) {
                cell.alarmState = 1;
                image = GridAlarmImage(2);
            } else {
                cell.armed = Ask(ASK_ARMED, row.deviceId, -1, 2, kHostClass) != 0 ? 1 : 0;
                image = cell.armed ? GridArmedImage(2) : GridDisarmedImage(2);
            }
            out.cells.push_back({b + 2 * group, column, image});
            const bool bypassed = Ask(ASK_ANY, row.deviceId, row.channel, -1, 0) != 0;
            out.cells.push_back(
                {b + 2 * group + 1, column, bypassed ? GRID_IMAGE_BYPASSED : GRID_IMAGE_NOT_BYPASSED});
            break;
        }
        case GRID_ROW_IDMS_CHANNEL:
            // Refreshes the stored flags and nothing else: iDms blocks take up list rows but get
            // no items or cells here.
            for (int code : IdmsCodes())
                row.cells[code + 6].armed = Ask(ASK_ARMED, row.deviceId, row.channel, code, kIdmsClass) != 0 ? 1 : 0;
            break;
        default: break;
        }
    }
    return out;
}

// Gives the type key of a list row, or null when the block has no source for it. The whole list is
// read first, since the answer depends on which kinds of source the block holds.
const wchar_t* GridRowKindKey(const GridRowList& rows, int item, int block)
{
    const int offset = item - block;
    if (item < 0 || offset < 0)
        return nullptr;
    static const wchar_t* const kKeys[kDeviceBlockRows] = {L"Moving Detect", L"Video Lose", L"Video Cover",
                                                           L"OuterAlarm"};
    bool video = false;
    bool external = false;
    bool zones = false;
    int zoneRows = 0;
    for (const tagDeviceInfoList& row : rows) {
        if (row.firstRow != block)
            continue;
        switch (row.rowType) {
        case GRID_ROW_IPC:
            video = true;
            external = external || row.channel != 0;
            break;
        case GRID_ROW_CHANNEL: video = true; break;
        case GRID_ROW_ALARM_INPUT: external = true; break;
        case GRID_ROW_HOST: zones = true; break;
        case GRID_ROW_ZONE:
            zones = true;
            // Measured by the highest zone number, not by how many zones there are: zone 40 alone
            // gives 2 * 1 + 2 = 4 rows.
            zoneRows = std::max(zoneRows, 2 * (row.channel / kZonesPerGroup) + 2);
            break;
        default: break;
        }
    }
    // Arm rows have even offsets, each with its bypass row below. The max keeps the first pair for
    // a host without zone rows.
    if (zones)
        return offset % 2 == 0 && offset < std::max(zoneRows, 2) ? L"Arm" : nullptr;
    if (offset < 3)
        return video ? kKeys[offset] : nullptr;
    return offset == 3 && external ? kKeys[offset] : nullptr;
}

namespace {

void Remember(GridMenuSource& source, const tagDeviceInfoList& row, int channel, int ownerClass, int type)
{
    CopyId(source.deviceId, row.deviceId);
    source.channel = channel;
    source.ownerClass = ownerClass;
    source.sourceType = type;
}

// The order of the tests counts. A camera's name cell and its whole row both have type 2 and
// channel -1, so the column tells them apart. A zone's bypass cell and whole row have type 5 and
// must be caught before the test for 5.
int SubMenuOf(const GridMenuSource& source)
{
    switch (source.sourceType) {
    case 0: return 0;
    case 6: return 2;
    case 1: return 3;
    default: break;
    }
    if (source.sourceType == 2 && source.channel == -1 && source.column == 0)
        return 3;
    if (source.bypassCell || source.wholeRow)
        return 4;
    if (source.sourceType == 5)
        return 5;
    return 1;
}

}  // namespace

// Finds what a menu opened at this cell acts on. In the loop, continue goes to the next row, while
// break leaves the switch and reaches the break below it, so the first matching row ends the
// search. Without a match the owner fields keep their defaults, but subMenu is still worked out.
GridMenuSource FindGridMenuSource(const GridRowList& rows, int item, int column, int block)
{
    GridMenuSource source;
    source.item = item;
    source.column = column;
    if (item < 0 || column < 0)
        return source;
    const int offset = item - block;
    // The reverse of GridKindRow. Larger offsets occur in host blocks, where the zone branch sets
    // the kind itself.
    static const int kKinds[] = {3, 1, 4, 2};
    source.alarmKind = offset >= 0 && offset < 4 ? kKinds[offset] : 2;
    // The fourth row belongs to the alarm inputs and the others to the channels, so the row tells
    // an input from a channel of the same number.
    const int wantedType = offset == 3 ? GRID_ROW_ALARM_INPUT : GRID_ROW_CHANNEL;
    for (const tagDeviceInfoList& row : rows) {
        if (row.firstRow != block)
            continue;
        switch (row.rowType) {
        case GRID_ROW_IPC:
            if (column == 0 && offset == 0) {
                Remember(source, row, -1, 1, 2);
            } else if ((column == 2 || column == 1) && (offset < 3 || row.channel != 0)) {
                // Channel 0 is the camera's single source and -1 the whole row. The fourth row
                // answers only when the input is in use.
                Remember(source, row, column == 1 ? -1 : 0, 1, 2);
                source.wholeRow = column == 1;
            } else {
                continue;
            }
            break;
        case GRID_ROW_RECORDER:
            if (column != 0 || offset != 0)
                continue;
            Remember(source, row, -1, 1, 1);
            break;
        case GRID_ROW_CHANNEL:
        case GRID_ROW_ALARM_INPUT:
            if (row.rowType != wantedType)
                continue;
            if (column == row.channel + 2) {
                Remember(source, row, row.channel, 1, row.rowType);
            } else if (column == 1) {
                // In the type column the first row of the wanted type will do: just its device id
                // is taken, and channel -1 covers the row.
                Remember(source, row, -1, 1, row.rowType);
                source.wholeRow = true;
            } else {
                continue;
            }
            break;
        case GRID_ROW_ZONE: {
            const int pair = 2 * (row.channel / kZonesPerGroup);
            // Rounds the offset down to its pair of rows. Offset 3 with column 10 gives pair 2, so
            // the zone is 32 + 8 = 40, and the odd offset makes it the bypass cell with kind 0.
            if (offset / 2 * 2 != pair)
                continue;
            if (column == row.channel % kZonesPerGroup + 2) {
                Remember(source, row, row.channel, 2, 5);
                source.alarmKind = offset % 2 == 0 ? 2 : 0;
                source.bypassCell = offset % 2 != 0;
            } else if (column == 1 && offset % 2 == 0) {
                Remember(source, row, -1, 2, 5);
                source.alarmKind = 2;
                source.wholeRow = true;
            } else {
                continue;
            }
            break;
        }
        case GRID_ROW_HOST:
            if (column != 0 || offset != 0)
                continue;
            Remember(source, row, -1, 2, 6);
            break;
        default: continue;
        }
        break;
    }
    source.subMenu = SubMenuOf(source);
    return source;
}
