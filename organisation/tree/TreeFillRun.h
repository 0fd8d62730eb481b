#pragma once

#include "organisation/model/UnitsByName.h"
#include "organisation/tree/DeviceTreeFill.h"

#include <functional>
#include <memory>
#include <vector>

class COrganizationDirectory;

// One fill of a tree from the directory (FillDeviceTree), walked as a stack
// of levels so that it can stop between two steps and go on later: a step
// enters a department (its item placed), lists or sorts a piece of a
// department's units (CUnitsByName), fills one
// device, alarm host, iDms unit or server with what lies below it, or closes
// a department (leftovers deleted, the item expanded by the tree level).
// Each step asks the directory and the module at the time it runs, so what
// changed meanwhile is shown as it is then. The walk ends early, leaving the
// tree as it is, when the tree's window was destroyed; a fill in slices is
// dropped when the directory reloads (CSlicedFill).
class CTreeFillRun
{
public:
    CTreeFillRun(const TreeFillSettings& settings, COrganizationDirectory& directory);

    // Runs steps while more(items the step placed) says so; true once the
    // fill is done. The settings are the process-wide ones while it runs.
    bool Run(const std::function<bool(int)>& more);

private:
    // The root level (no item) or a department's: its departments in index
    // order, then its units once their listing is done.
    struct Level
    {
        HTREEITEM item;
        HTREEITEM last;
        std::vector<CFLDepartment*> departments;
        std::vector<DepartmentUnit> units;
        size_t next = 0;
        std::unique_ptr<CUnitsByName> listing;
    };

    bool Gone() const;
    // One step of the innermost level; the items it placed.
    int Step();
    void Enter(CFLDepartment* department);
    void Close();
    // The item a unit's step filled, or nothing.
    HTREEITEM FillUnit(const DepartmentUnit& unit, Level& level);

    TreeFillSettings m_settings;
    std::vector<Level> m_levels;
};
