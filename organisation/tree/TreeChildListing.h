#pragma once

#include "core/context/SlicedSort.h"
#include "organisation/tree/DeviceTreeFill.h"

#include <string_view>
#include <utility>
#include <vector>

class CFLXmlNode;
class CFLDepartment;

enum class TreeChildKind
{
    Department,
    Device,
    AlarmHost,
    IDms,
    Server
};

struct TreeChild
{
    TreeChildKind kind;
    CFLXmlNode* node;
};

// A department's children in the order the tree fill places them: its
// departments by index, then (as the settings list them) the devices, alarm
// hosts, iDms units and servers the user sees, each kind sorted by name
// (byte order, a prefix first; equal names keep their index order). They are
// listed at once and sorted a piece per step: a department of 100,000
// devices is not sorted in one turn of the message loop.
class CTreeChildListing
{
public:
    CTreeChildListing(CFLDepartment& department, const TreeFillSettings& settings);

    bool Done() const { return m_group == m_groups.size(); }
    // Sorts a piece; the items it sorted or moved.
    size_t Step();
    // The children, once Done.
    std::vector<TreeChild> Take();

private:
    using Named = std::pair<std::string_view, CFLXmlNode*>;
    struct ByName
    {
        bool operator()(const Named& a, const Named& b) const { return a.first < b.first; }
    };
    struct Group
    {
        TreeChildKind kind;
        CSlicedSort<Named, ByName> sort;
        std::vector<Named> sorted;
    };

    void Add(TreeChildKind kind, std::vector<Named> named);

    std::vector<TreeChild> m_children;
    std::vector<Group> m_groups;
    size_t m_group = 0;
};
