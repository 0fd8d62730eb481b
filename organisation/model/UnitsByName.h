#pragma once

#include "core/context/SlicedSort.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

class CFLXmlNode;

// The units a department holds beside its departments.
enum class UnitKind
{
    Device,
    AlarmHost,
    IDms,
    Server
};

struct DepartmentUnit
{
    UnitKind kind;
    CFLXmlNode* node;
};

// The units of one department the user sees, of the kinds asked in the order
// asked, each kind sorted by name (byte order, a prefix first; equal names
// keep their index order): the order in which the device tree and the alarm
// centre's device grid place them. Listed at the first step, then sorted a
// piece per step: a department of 100,000 devices is neither listed nor
// sorted in the same turn of the message loop. The names are read in place:
// the department stays until Take.
class CUnitsByName
{
public:
    CUnitsByName(const CFLXmlNode& department, std::vector<UnitKind> kinds);

    bool Done() const { return m_listed && m_kind == m_kinds.size(); }
    // Lists the units or sorts a piece; the work done, counted as one unit
    // and one more per 64 names listed or sorted: a name costs far less than
    // placing an item or laying a row.
    int Step();
    // The units in order, once Done.
    std::vector<DepartmentUnit> Take();

private:
    using Named = std::pair<std::string_view, CFLXmlNode*>;
    struct ByName
    {
        bool operator()(const Named& a, const Named& b) const { return a.first < b.first; }
    };
    using Sort = CSlicedSort<Named, ByName>;
    struct Kind
    {
        UnitKind kind;
        Sort sort;
        std::vector<Named> sorted;
    };

    // The seen units of one kind with their names, in index order.
    std::vector<Named> Listed(UnitKind kind) const;
    // Takes the sorted kinds from the current one on, so that Done tells
    // when every kind is (an empty one is at once).
    void TakeSorted();

    const CFLXmlNode& m_department;
    std::vector<Kind> m_kinds;
    std::vector<UnitKind> m_asked;
    bool m_listed = false;
    std::size_t m_kind = 0;
};
