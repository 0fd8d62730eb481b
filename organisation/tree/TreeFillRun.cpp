/*
 * Fills a tree from the directory as a walk that can pause between steps, with a stack of levels
 * in place of recursion. Run puts the run's settings in place and calls Step until the caller's
 * function says stop or the stack is empty. Step works on the innermost level: it finishes the
 * unit listing, then takes the departments, then the units, and at the end closes the level. Each
 * level's last item tells where the next one goes and, on closing, where the leftovers begin.
 */
#include "organisation/tree/TreeFillRun.h"

#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/TreeFillSteps.h"
#include "organisation/tree/TreeImages.h"
#include "platform/win/WinCrt.h"

namespace {

int TreeLevel()
{
    IDeviceTreeApp* app = TreeApp();
    // Without an app the level is 0, which Close takes as no depth limit.
    return app ? _wtoi(app->GetTreeLevel().GetString()) : 0;
}

int ItemDepth(const CMyTreeCtrl& tree, HTREEITEM item)
{
    // A top-level item has depth 1, its children depth 2.
    int depth = 1;
    for (HTREEITEM up = tree.GetParentItem(item); up; up = tree.GetParentItem(up))
        ++depth;
    return depth;
}

template <class Node>
int ChildCount(const Node& node)
{
    return static_cast<int>(node.channels.size());
}

// The kinds of unit the settings show, in the order the tree places them.
std::vector<UnitKind> ShownUnitKinds(const TreeFillSettings& s)
{
    std::vector<UnitKind> kinds;
    if (s.family != 1 && s.family != 2)
        kinds.push_back(UnitKind::Device);
    // Family 0 leaves out alarm hosts and iDms units whatever the content; content 8 with family 2
    // shows iDms units only.
    if ((s.content == 2 || s.content == 8 || s.content == 16) && s.family != 0) {
        if (s.family != 2)
            kinds.push_back(UnitKind::AlarmHost);
        if (s.family != 1)
            kinds.push_back(UnitKind::IDms);
    }
    if (s.content == 4 || s.content == 16)
        kinds.push_back(UnitKind::Server);
    return kinds;
}

// A department's departments, in index order.
std::vector<CFLDepartment*> DepartmentsOf(const CFLXmlNode& node)
{
    std::vector<CFLDepartment*> departments;
    for (const auto& [index, child] : node.departments)
        if (auto* department = dynamic_cast<CFLDepartment*>(child))
            departments.push_back(department);
    return departments;
}

// Sets the process-wide settings for a run's steps and gives the earlier
// ones back after, as a window that set them last left them.
class CSettingsInPlace
{
public:
    // The earlier settings are saved in the initializer, before the body overwrites them.
    explicit CSettingsInPlace(const TreeFillSettings& settings) : m_saved(GetTreeFillSettings())
    {
        GetTreeFillSettings() = settings;
    }
    ~CSettingsInPlace() { GetTreeFillSettings() = m_saved; }
    // A copy would restore the settings a second time, at the end of its own life.
    CSettingsInPlace(const CSettingsInPlace&) = delete;
    CSettingsInPlace& operator=(const CSettingsInPlace&) = delete;

private:
    TreeFillSettings m_saved;
};

} // namespace

CTreeFillRun::CTreeFillRun(const TreeFillSettings& settings, COrganizationDirectory& directory)
    : m_settings(settings)
{
    // The root level has no item and no listing, so only the root's departments are walked, not
    // units held directly by it. The directory must have a root, as it is dereferenced unchecked.
    m_levels.push_back(Level{HTREEITEM(), HTREEITEM(), DepartmentsOf(*directory.GetRoot()), {}, 0, nullptr});
}

bool CTreeFillRun::Gone() const
{
    return m_settings.tree == nullptr || !m_settings.tree->GetSafeHwnd();
}

bool CTreeFillRun::Run(const std::function<bool(int)>& more)
{
    if (Gone()) {
        // Dropping the levels makes later calls report the fill as done too.
        m_levels.clear();
        return true;
    }
    // The settings go back when this leaves scope, also after an early break or an exception.
    CSettingsInPlace inPlace(m_settings);
    while (!m_levels.empty()) {
        // The question comes after the step, so a call with work left always advances by at least
        // one step, even on a spent budget.
        if (!more(Step()))
            break;
    }
    return m_levels.empty();
}

int CTreeFillRun::Step()
{
    // This reference dies when Enter or Close changes m_levels, so nothing may use level after
    // either call.
    Level& level = m_levels.back();
    if (level.listing) {
        const int work = level.listing->Step();
        if (level.listing->Done()) {
            level.units = level.listing->Take();
            level.listing.reset();
        }
        // Listing places no items, but its work is reported so that it counts against the caller's
        // budget.
        return work;
    }
    if (level.next == level.departments.size() + level.units.size()) {
        Close();
        return 1;
    }
    // One counter runs over both lists: with 2 departments, position 3 is units[1]. It advances
    // before Enter, so the walk goes on with the next child once the department closes.
    const size_t at = level.next++;
    const TreeFillSettings& s = m_settings;
    if (at < level.departments.size()) {
        CFLDepartment* department = level.departments[at];
        if (IsNodeShown(department, s.content, s.mode, s.family, s.alarmOnly))
            Enter(department);
        return 1;
    }
    const DepartmentUnit unit = level.units[at - level.departments.size()];
    if (!IsNodeShown(unit.node, s.content, s.mode, s.family, s.alarmOnly))
        return 1;
    // A unit that yields no item leaves last alone, so the next one still follows the last item
    // really placed.
    if (HTREEITEM filled = FillUnit(unit, level))
        level.last = filled;
    switch (unit.kind) {
    case UnitKind::Device: {
        const auto& device = *static_cast<CFLDevice*>(unit.node);
        // The cost covers what lies below the unit: a device with 4 channels and 2 alarm inputs
        // counts 7.
        return 1 + ChildCount(device) + static_cast<int>(device.alarmInputs.size());
    }
    case UnitKind::AlarmHost: return 1 + ChildCount(*static_cast<CFLAlarmHost*>(unit.node));
    case UnitKind::IDms: return 1 + ChildCount(*static_cast<CFLiDms*>(unit.node));
    case UnitKind::Server: return 1 + ChildCount(*static_cast<CFLServer*>(unit.node));
    }
    return 1;
}

HTREEITEM CTreeFillRun::FillUnit(const DepartmentUnit& unit, Level& level)
{
    // The casts rely on kind matching the node's real type. FillServerItem takes its last two
    // arguments in the opposite order to the others.
    switch (unit.kind) {
    case UnitKind::Device: return FillDeviceItem(static_cast<CFLDevice*>(unit.node), level.item, level.last);
    case UnitKind::AlarmHost:
        return FillAlarmHostItem(static_cast<CFLAlarmHost*>(unit.node), level.item, level.last);
    case UnitKind::IDms: return FillIDmsItem(static_cast<CFLiDms*>(unit.node), level.item, level.last);
    case UnitKind::Server: return FillServerItem(static_cast<CFLServer*>(unit.node), level.last, level.item);
    }
    return HTREEITEM();
}

void CTreeFillRun::Enter(CFLDepartment* department)
{
    Level& parent = m_levels.back();
    HTREEITEM item = PlaceTreeItem(*m_settings.tree, parent.item, parent.last, FieldWide(department->departmentName),
                                   TREE_IMAGE_DEPARTMENT, department);
    // Without an item the whole department is skipped, and the parent's last stays as it was.
    if (!item)
        return;
    m_levels.push_back(Level{item, HTREEITEM(), DepartmentsOf(*department), {}, 0,
                             std::make_unique<CUnitsByName>(*department, ShownUnitKinds(m_settings))});
}

void CTreeFillRun::Close()
{
    CMyTreeCtrl& tree = *m_settings.tree;
    // The level is moved out before the pop because its item and last are still needed below.
    const Level level = std::move(m_levels.back());
    m_levels.pop_back();
    DeleteLeftoverItems(tree, level.item, level.last);
    // The root level has no item to expand and no parent to report to.
    if (m_levels.empty())
        return;
    const int depthLimit = TreeLevel();
    // Expanding waits until the children exist, since an item without children does not expand.
    // With a limit of 2, depth 1 is expanded and depth 2 is not.
    if (depthLimit == 0 || ItemDepth(tree, level.item) < depthLimit)
        tree.Expand(level.item, TVE_EXPAND);
    // The parent's next child is placed after this department.
    m_levels.back().last = level.item;
}
