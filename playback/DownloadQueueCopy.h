#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The local copy of a centre recording, one piece per timer tick. The source
// opens read-only, so a read-only centre file copies; the copy goes to
// "<target>.part", which takes the target's name only once it is complete
// and never over a file that has it, and a stopped copy leaves none.
class CDownloadCopy
{
public:
    static constexpr int64_t kPieceBytes = 2 * 1024 * 1024;

    enum Outcome
    {
        COPY_IDLE,          // no copy runs
        COPY_MORE,          // a piece was copied; more follow
        COPY_DONE,          // the target is complete
        COPY_FAILED,        // the copy cannot go on; it is ended
    };

    ~CDownloadCopy() { End(); }

    // False (nothing started) when the source does not open or is not a
    // regular file, or something has the target's name already, or the target
    // cannot be created.
    bool Start(const std::string& source, const std::string& target, int key);
    // Copies the next piece.
    Outcome Tick();
    // Ends the copy and removes the unfinished target.
    void End();

    // Removes, under the download folder (user and day folders included), the
    // unfinished downloads and copies a killed program left: "<target>.part"
    // files of a download target's kind. Returns the files removed.
    static std::vector<std::filesystem::path> RemoveStaleParts(const std::filesystem::path& downloadFolder);

    bool Running() const { return m_key != 0; }
    int Key() const { return m_key; }
    int64_t SourceLength() const { return m_length; }
    int64_t BytesRead() const { return m_read; }
    int64_t BytesWritten() const { return m_written; }
    const std::string& Target() const { return m_target; }

private:
    std::string m_source;
    std::string m_target;
    int m_key = 0;
    int64_t m_length = 0;
    int64_t m_read = 0;
    int64_t m_written = 0;
};
