/*
 * Collects unsaved files in one list behind a mutex; the error line is written before the lock is
 * taken, so a slow stream holds up no other thread.
 */
#include "core/base/FilesLostAtEnd.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex g_lock;
std::vector<kavo::tagUnsavedFile> g_lost;

} // namespace

void KeepFileLostAtEnd(const kavo::tagUnsavedFile& lost)
{
    std::fprintf(stderr, "%s was not saved before the program ended: %s\n", lost.file.c_str(), lost.why.c_str());
    std::lock_guard hold(g_lock);
    g_lost.push_back(lost);
}

std::vector<kavo::tagUnsavedFile> TakeFilesLostAtEnd()
{
    std::lock_guard hold(g_lock);
    // Swapping under the lock hands each entry out once.
    return std::exchange(g_lost, {});
}
