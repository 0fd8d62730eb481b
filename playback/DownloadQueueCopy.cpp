#include "playback/DownloadQueueCopy.h"

#include "platform/win/NoFollowFile.h"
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
    End();
    std::error_code error;
    if (source.empty() || target.empty() || key == 0 || !fs::is_regular_file(source, error))
        return false;
    if (fs::exists(target, error) && fs::equivalent(source, target, error))
        return false;
    std::FILE* in = kavo::OpenRegularStream(source);
    if (!in)
        return false;
    std::fclose(in);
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
    if (put != got || !closed || (got == 0 && m_written < m_length)) {
        End();
        return COPY_FAILED;
    }
    if (m_written < m_length)
        return COPY_MORE;
    std::error_code error;
    fs::rename(PartName(m_target), m_target, error);
    if (error) {
        End();
        return COPY_FAILED;
    }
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

int CDownloadCopy::RemoveStaleParts(const fs::path& downloadFolder)
{
    // Only names this copy makes: the target's maker extension, then ".part".
    static const char* const kTargetKinds[] = {".dad", ".dh", ".hik", ".zl", ".xm", ".bk", ".qy", ".tvt"};
    std::error_code error;
    int removed = 0;
    fs::recursive_directory_iterator it(downloadFolder, fs::directory_options::none, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it.depth() >= 2)
            it.disable_recursion_pending();
        const fs::path& path = it->path();
        if (path.extension() != ".part" || !it->is_regular_file(error))
            continue;
        const std::string kind = path.stem().extension().string();
        for (const char* target : kTargetKinds) {
            if (kind == target && fs::remove(path, error)) {
                ++removed;
                break;
            }
        }
    }
    return removed;
}
