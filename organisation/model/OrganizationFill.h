#pragma once

#include "core/events/OrganisationFill.h"
#include "platform/win/Sync.h"

#include <memory>
#include <thread>

class CFLOrganization;
class COrganizationDirectory;
class IDorvan;

// The directory's reload with the module's fill on a thread of its own,
// started with the object. The directory must outlive the object; the module
// must outlive the fill (the program's end leaves it while a fill runs).
class COrganizationFill final : public IOrganisationFill
{
public:
    // How long Adopt waits at most for a fill still running.
    static constexpr DWORD kEndBoundMs = 10000;

    // module: the device service itself, not the request door in front of
    // it, which goes with the context.
    COrganizationFill(COrganizationDirectory& directory, IDorvan* module);
    // A fill never adopted that is over ends with the object; one still
    // running is left to end alone (the program's end does not wait for the
    // module), and what it fills goes when it ends.
    ~COrganizationFill() override;
    COrganizationFill(const COrganizationFill&) = delete;
    COrganizationFill& operator=(const COrganizationFill&) = delete;

    bool Ended() const override { return m_state->ended.Lock(0) != FALSE; }
    // A fill that has not ended within kEndBoundMs is left to end alone, one
    // line says so, and it answers as a failed fill: the last organisation
    // stays.
    int Adopt() override;

private:
    // What the fill's thread writes, kept by it as long as it runs.
    struct tagState
    {
        std::unique_ptr<CFLOrganization> fresh;
        int fillResult = 0;
        // Set by the thread as its last step.
        CEvent ended{FALSE, TRUE};
    };

    COrganizationDirectory& m_directory;
    std::shared_ptr<tagState> m_state;
    bool m_adopted = false;
    std::thread m_thread;
};
