#pragma once

// The merge of an imported ".kplan" scheme into the plan scheme of the
// login: the checked tasks (a task of the same name is reused and gets the
// imported windows), then the checked plans with only the slots of tasks
// that came along.

#include <vector>

class CMonitorScheme;

void MergeImportedSchemes(CMonitorScheme& target, CMonitorScheme& source, const std::vector<int>& taskIds,
                          const std::vector<int>& planIds);
