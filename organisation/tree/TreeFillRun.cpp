#include "organisation/tree/TreeFillRun.h"

#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/TreeFillSteps.h"
#include "organisation/tree/TreeImages.h"
#include "platform/win/WinCrt.h"

namespace {

constexpr size_t kNamesPerItem = 64;

int TreeLevel()
{
    IDeviceTreeApp* app = TreeApp();
    return app ? _wtoi(app->GetTreeLevel().GetString()) : 0;
}

int ItemDepth(const CMyTreeCtrl& tree, HTREEITEM item)
{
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

// Sets the process-wide settings for a run's steps and gives the earlier
// ones back after, as a window that set them last left them.
class CSettingsInPlace
{
public:
    explicit CSettingsInPlace(const TreeFillSettings& settings) : m_saved(GetTreeFillSettings())
    {
        GetTreeFillSettings() = settings;
    }
    ~CSettingsInPlace() { GetTreeFillSettings() = m_saved; }
    CSettingsInPlace(const CSettingsInPlace&) = delete;
    CSettingsInPlace& operator=(const CSettingsInPlace&) = delete;

private:
    TreeFillSettings m_saved;
};

} // namespace

CTreeFillRun::CTreeFillRun(const TreeFillSettings& settings, COrganizationDirectory& directory)
    : m_settings(settings)
{
    Level root{HTREEITEM(), HTREEITEM(), {}, 0, nullptr};
    for (const auto& [index, child] : directory.GetRoot()->departments)
        if (dynamic_cast<CFLDepartment*>(child))
            root.children.push_back(Child{ChildKind::Department, child});
    m_levels.push_back(std::move(root));
}

bool CTreeFillRun::Gone() const
{
    return m_settings.tree == nullptr || !m_settings.tree->GetSafeHwnd();
}

bool CTreeFillRun::Run(const std::function<bool(int)>& more)
{
    if (Gone()) {
        m_levels.clear();
        return true;
    }
    CSettingsInPlace inPlace(m_settings);
    while (!m_levels.empty()) {
        if (!more(Step()))
            break;
    }
    return m_levels.empty();
}

int CTreeFillRun::Step()
{
    Level& level = m_levels.back();
    if (level.listing) {
        // A sorted piece counts as one item per 64 of its names: it costs
        // far less than placing an item.
        const size_t sorted = level.listing->Step();
        if (level.listing->Done()) {
            level.children = level.listing->Take();
            level.listing.reset();
        }
        return 1 + static_cast<int>(sorted / kNamesPerItem);
    }
    if (level.next == level.children.size()) {
        Close();
        return 1;
    }
    const Child child = level.children[level.next++];
    const TreeFillSettings& s = m_settings;
    if (!IsNodeShown(child.node, s.content, s.mode, s.family, s.alarmOnly))
        return 1;
    if (child.kind == ChildKind::Department) {
        Enter(static_cast<CFLDepartment*>(child.node));
        return 1;
    }
    if (HTREEITEM filled = FillChild(child, level))
        level.last = filled;
    switch (child.kind) {
    case ChildKind::Device: {
        const auto& device = *static_cast<CFLDevice*>(child.node);
        return 1 + ChildCount(device) + static_cast<int>(device.alarmInputs.size());
    }
    case ChildKind::AlarmHost: return 1 + ChildCount(*static_cast<CFLAlarmHost*>(child.node));
    case ChildKind::IDms: return 1 + ChildCount(*static_cast<CFLiDms*>(child.node));
    case ChildKind::Server: return 1 + ChildCount(*static_cast<CFLServer*>(child.node));
    default: return 1;
    }
}

HTREEITEM CTreeFillRun::FillChild(const Child& child, Level& level)
{
    switch (child.kind) {
    case ChildKind::Device: return FillDeviceItem(static_cast<CFLDevice*>(child.node), level.item, level.last);
    case ChildKind::AlarmHost:
        return FillAlarmHostItem(static_cast<CFLAlarmHost*>(child.node), level.item, level.last);
    case ChildKind::IDms: return FillIDmsItem(static_cast<CFLiDms*>(child.node), level.item, level.last);
    case ChildKind::Server: return FillServerItem(static_cast<CFLServer*>(child.node), level.last, level.item);
    default: return HTREEITEM();
    }
}

void CTreeFillRun::Enter(CFLDepartment* department)
{
    Level& parent = m_levels.back();
    HTREEITEM item = PlaceTreeItem(*m_settings.tree, parent.item, parent.last, FieldWide(department->departmentName),
                                   TREE_IMAGE_DEPARTMENT, department);
    if (!item)
        return;
    m_levels.push_back(
        Level{item, HTREEITEM(), {}, 0, std::make_unique<CTreeChildListing>(*department, m_settings)});
}

void CTreeFillRun::Close()
{
    CMyTreeCtrl& tree = *m_settings.tree;
    const Level level = std::move(m_levels.back());
    m_levels.pop_back();
    DeleteLeftoverItems(tree, level.item, level.last);
    if (m_levels.empty())
        return;
    const int depthLimit = TreeLevel();
    if (depthLimit == 0 || ItemDepth(tree, level.item) < depthLimit)
        tree.Expand(level.item, TVE_EXPAND);
    m_levels.back().last = level.item;
}
