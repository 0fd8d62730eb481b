/*
 * Copies one file piece by piece, 2 MB for each Tick call. Start checks both names and creates an
 * empty part file; each Tick reopens source and part, moves one piece and closes them, and the
 * last one renames the part to the target. Between ticks only the names, the byte counters and the
 * key are held. Each failure in Tick goes through End, which deletes the part and clears the
 * state.
 */
#include "playback/DownloadQueueCopy.h"

#include "platform/win/FileApi.h"
#include "platform/win/NoFollowFile.h"
#include "platform/win/ProgramFolder.h"
#include "platform/win/RegularFile.h"

#include <cstdio>
#include <sys/types.h>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string PartName(const std::string& target)
{
    return target + ".part";
}

} // namespace

bool CDownloadCopy::Start(const std::string& source, const std::string& target, int key)
{
    // A copy still in progress is ended first, so a Start that fails leaves the object idle.
    End();
    std::error_code error;
    // Key 0 is refused because Running() reads it as no copy.
    if (source.empty() || target.empty() || key == 0 || !fs::is_regular_file(source, error))
        return false;
    // Whatever has the target's name stays (the queue chose a free name).
    if (fs::exists(fs::symlink_status(target, error)))
        return false;
    std::FILE* in = kavo::OpenRegularStream(source);
    if (!in)
        return false;
    std::fclose(in);
    // "wb" empties a part left from before, since Tick only appends.
    std::FILE* out = kavo::OpenNoFollow(PartName(target), "wb");
    if (!out)
        return false;
    std::fclose(out);
    const uintmax_t length = fs::file_size(source, error);
    m_source = source;
    m_target = target;
    m_key = key;
    m_length = error ? 0 : static_cast<int64_t>(length);
    m_read = 0;
    m_written = 0;
    return true;
}

CDownloadCopy::Outcome CDownloadCopy::Tick()
{
    if (!Running())
        return COPY_IDLE;
    std::FILE* in = kavo::OpenRegularStream(m_source);
    if (!in) {
        End();
        return COPY_FAILED;
    }
    std::vector<char> piece(static_cast<size_t>(kPieceBytes));
    size_t got = 0;
    if (fseeko(in, static_cast<off_t>(m_read), SEEK_SET) == 0)
        got = std::fread(piece.data(), 1, piece.size(), in);
    std::fclose(in);
    std::FILE* out = kavo::OpenNoFollow(PartName(m_target), "ab");
    if (!out) {
        End();
        return COPY_FAILED;
    }
    const size_t put = got ? std::fwrite(piece.data(), 1, got, out) : 0;
    const bool closed = std::fclose(out) == 0;
    m_read += static_cast<int64_t>(got);
    m_written += static_cast<int64_t>(put);
    // Reading nothing short of the noted length is a failure, or COPY_MORE would repeat forever.
    // An empty source passes and completes on its first tick.
    if (put != got || !closed || (got == 0 && m_written < m_length)) {
        End();
        return COPY_FAILED;
    }
    // A 5 MB source returns COPY_MORE at 2 and 4 MB and goes on to the rename in the third tick.
    if (m_written < m_length)
        return COPY_MORE;
    // Never over a file that has the name meanwhile.
    if (!MoveFileExW(kavo::WidePath(PartName(m_target)), kavo::WidePath(m_target), 0)) {
        End();
        return COPY_FAILED;
    }
    // Only the key is cleared: the caller still reads SourceLength() after COPY_DONE.
    m_key = 0;
    return COPY_DONE;
}

void CDownloadCopy::End()
{
    if (Running()) {
        std::error_code error;
        fs::remove(PartName(m_target), error);
    }
    m_source.clear();
    m_target.clear();
    m_key = 0;
    m_length = 0;
    m_read = 0;
    m_written = 0;
}

std::vector<fs::path> CDownloadCopy::RemoveStaleParts(const fs::path& downloadFolder)
{
    // Only names a download makes: the target's maker extension, then ".part".
    static const char* const kTargetKinds[] = {".dad", ".dh", ".hik", ".zl", ".xm", ".bk", ".qy", ".tvt"};
    std::vector<fs::path> removed;
    // A download folder of the program's that leads elsewhere holds nothing of its.
    if (!kavo::MayWriteAt(downloadFolder / "x"))
        return removed;
    std::error_code error;
    fs::recursive_directory_iterator it(downloadFolder, fs::directory_options::none, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Depth 0 is the folder's own content, so files in user/day folders (depth 2) are seen but
        // folders there are not entered.
        if (it.depth() >= 2)
            it.disable_recursion_pending();
        const fs::path& path = it->path();
        if (path.extension() != ".part" || !it->is_regular_file(error))
            continue;
        // "a.dad.part" has the stem "a.dad" and so the kind ".dad"; "notes.part" has no kind and
        // stays.
        const std::string kind = path.stem().extension().string();
        for (const char* target : kTargetKinds) {
            if (kind == target && fs::remove(path, error)) {
                removed.push_back(path);
                break;
            }
        }
    }
    return removed;
}
