/*
 * Gathers a department's children for display and sorts each kind by name in small pieces. The
 * constructor lists everything at once, with departments going straight to the result and each
 * other kind into a group of its own. The caller repeats Step until Done and then calls Take once,
 * which joins the groups in the order they were added. The sort keys are views into the nodes'
 * names, so nodes and names must stay unchanged until sorting ends.
 */
#include "organisation/tree/TreeChildListing.h"

#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/TreeFillSteps.h"

CTreeChildListing::CTreeChildListing(CFLDepartment& department, const TreeFillSettings& s)
{
    for (const auto& [index, child] : department.departments)
        if (dynamic_cast<CFLDepartment*>(child))
            m_children.push_back(TreeChild{TreeChildKind::Department, child});
    // The units the user sees: the organisation holds the others too.
    const auto seenDevice = [](const CFLDevice& d) { return CSourceAccess::Device(d, SourceUse::See); };
    const auto seenHost = [](const CFLAlarmHost& h) { return CSourceAccess::Host(h, SourceUse::See); };
    const auto seenUnit = [](const CFLiDms& u) { return CSourceAccess::IDms(u, SourceUse::See); };
    const auto seenServer = [](const CFLServer& v) { return CSourceAccess::Server(v, SourceUse::See); };
    // With content 16, family 0 lists devices and servers, family 1 alarm hosts and servers,
    // family 2 iDms units and servers, and family 3 all four kinds.
    if (s.family != 1 && s.family != 2)
        Add(TreeChildKind::Device, NamedListed<CFLDevice>(department.devices, seenDevice, [](const CFLDevice& d) {
                return FieldView(d.deviceName);
            }));
    if ((s.content == 2 || s.content == 8 || s.content == 16) && s.family != 0) {
        if (s.family != 2)
            Add(TreeChildKind::AlarmHost,
                NamedListed<CFLAlarmHost>(department.alarmHosts, seenHost,
                                          [](const CFLAlarmHost& h) { return FieldView(h.hostName); }));
        if (s.family != 1)
            Add(TreeChildKind::IDms, NamedListed<CFLiDms>(department.iDmsUnits, seenUnit,
                                                          [](const CFLiDms& u) { return FieldView(u.iDmsName); }));
    }
    if (s.content == 4 || s.content == 16)
        Add(TreeChildKind::Server, NamedListed<CFLServer>(department.servers, seenServer,
                                                          [](const CFLServer& v) { return FieldView(v.serverName); }));
}

void CTreeChildListing::Add(TreeChildKind kind, std::vector<Named> named)
{
    // The order of the Add calls fixes the order of the kinds in Take; sorting happens only within
    // a group.
    m_groups.push_back(Group{kind, CSlicedSort<Named, ByName>(std::move(named), ByName{}), {}});
}

size_t CTreeChildListing::Step()
{
    size_t done = 0;
    // Small groups share one step until kPiece items are counted, rather than costing a step each.
    while (m_group < m_groups.size() && done < CSlicedSort<Named, ByName>::kPiece) {
        Group& group = m_groups[m_group];
        done += group.sort.Step();
        if (group.sort.Done()) {
            group.sorted = group.sort.Take();
            // Moving past the last group is what makes Done true, so its sorted items are already
            // stored by then.
            ++m_group;
        }
    }
    return done;
}

std::vector<TreeChild> CTreeChildListing::Take()
{
    // The departments are moved out rather than copied, so a second call could not be relied on to
    // return them.
    std::vector<TreeChild> children = std::move(m_children);
    for (Group& group : m_groups)
        for (const Named& named : group.sorted)
            children.push_back(TreeChild{group.kind, named.second});
    return children;
}
