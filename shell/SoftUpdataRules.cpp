/*
 * Turns a device result into the update dialog's next state and text keys, and a count into a bar
 * position, keeping nothing between calls.
 */
#include "shell/SoftUpdataRules.h"

tagUpdataStep UpdataStepForResult(int state, int result, int subCode)
{
    if (result == 0) {
        if (subCode == 1)
            return {UPDATA_DOWNLOADED, L"OK", L"download success"};
        if (subCode == 0)
            return {UPDATA_CANCELLED, L"Promote", L"User cancel"};
        // An unlisted sub-code hands the caller's state back.
        return {state, nullptr, nullptr};
    }
    if (result == kUpdataNothingToUpdate)
        return {UPDATA_NOTHING, L"OK", L"No test can Promote"};
    return {UPDATA_FAILED, L"Promote", L"download fail"};
}

tagUpdataStep UpdataStepForRefusedStart()
{
    return {UPDATA_FAILED, L"Promote", L"download fail"};
}

std::optional<int> UpdataProgress(int done, int total)
{
    if (total == 0)
        return std::nullopt;
    // Widened first, since done * 100 overflows an int from 21474837 on; 2 of 3 gives 66.
    const long long percent = static_cast<long long>(done) * 100 / total;
    return static_cast<int>(percent < 0 ? 0 : (percent > 100 ? 100 : percent));
}
