/*
 * Lists a department's units that the user may see, sorted by name within each kind, in pieces so
 * that a large department does not take one long call. The first Step lists the asked kinds and
 * sets up a sort for each; later steps drive the sorts one after another, and TakeSorted moves
 * finished results out. Take then joins them in the order the kinds were asked for. Names are held
 * as views into the nodes, so the nodes must stay alive and unchanged until the sorting is done.
 */
#include "organisation/model/UnitsByName.h"

#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"

namespace {

constexpr std::size_t kNamesPerUnit = 64;

// The units of a collection the user sees (seen, asked for SourceUse::See)
// with their names (a member field), in index order.
template <class Node, class Seen, class Name>
std::vector<std::pair<std::string_view, CFLXmlNode*>> SeenNamed(const CFLXmlNode::NodeMap& nodes, Seen seen,
                                                                Name name)
{
    std::vector<std::pair<std::string_view, CFLXmlNode*>> named;
    named.reserve(nodes.size());
    for (const auto& [index, node] : nodes)
        if (auto* unit = dynamic_cast<Node*>(node); unit && seen(*unit, SourceUse::See))
            named.emplace_back(FieldView(unit->*name), unit);
    return named;
}

} // namespace

CUnitsByName::CUnitsByName(const CFLXmlNode& department, std::vector<UnitKind> kinds)
    : m_department(department), m_asked(std::move(kinds))
{
}

std::vector<CUnitsByName::Named> CUnitsByName::Listed(UnitKind kind) const
{
    // The units the user sees: the organisation holds the others too.
    switch (kind) {
    case UnitKind::Device:
        return SeenNamed<CFLDevice>(m_department.devices, &CSourceAccess::Device, &CFLDevice::deviceName);
    case UnitKind::AlarmHost:
        return SeenNamed<CFLAlarmHost>(m_department.alarmHosts, &CSourceAccess::Host, &CFLAlarmHost::hostName);
    case UnitKind::IDms:
        return SeenNamed<CFLiDms>(m_department.iDmsUnits, &CSourceAccess::IDms, &CFLiDms::iDmsName);
    case UnitKind::Server:
        return SeenNamed<CFLServer>(m_department.servers, &CSourceAccess::Server, &CFLServer::serverName);
    }
    return {};
}

int CUnitsByName::Step()
{
    std::size_t names = 0;
    if (!m_listed) {
        m_kinds.reserve(m_asked.size());
        for (UnitKind kind : m_asked) {
            std::vector<Named> named = Listed(kind);
            names += named.size();
            m_kinds.push_back(Kind{kind, Sort(std::move(named), ByName{}), {}});
        }
        m_listed = true;
        TakeSorted();
    }
    // Listed names count towards the piece, so a first call that listed kPiece names or more
    // leaves the sorting to later calls.
    while (names < Sort::kPiece && !Done()) {
        names += m_kinds[m_kind].sort.Step();
        TakeSorted();
    }
    // The answer grows with the names handled and is at least 1: 63 names give 1, 200 names give 1
    // + 3 = 4.
    return 1 + static_cast<int>(names / kNamesPerUnit);
}

void CUnitsByName::TakeSorted()
{
    // The loop passes over several finished kinds in one go, so m_kind ends on a kind with sorting
    // left or past the last one.
    for (; m_kind < m_kinds.size() && m_kinds[m_kind].sort.Done(); ++m_kind)
        m_kinds[m_kind].sorted = m_kinds[m_kind].sort.Take();
}

std::vector<DepartmentUnit> CUnitsByName::Take()
{
    // The total is counted first so that the result is allocated once.
    std::size_t count = 0;
    for (const Kind& kind : m_kinds)
        count += kind.sorted.size();
    std::vector<DepartmentUnit> units;
    units.reserve(count);
    for (const Kind& kind : m_kinds)
        for (const Named& named : kind.sorted)
            units.push_back(DepartmentUnit{kind.kind, named.second});
    return units;
}
