#pragma once

#include "core/events/OrganisationFill.h"

#include <atomic>
#include <memory>
#include <thread>

class CFLOrganization;
class COrganizationDirectory;

// The directory's reload with the module's fill on a thread of its own,
// started with the object. The directory must outlive the object.
class COrganizationFill final : public IOrganisationFill
{
public:
    explicit COrganizationFill(COrganizationDirectory& directory);
    // A fill never adopted that is over ends with the object; one still
    // running is left to end alone (the program's end does not wait for the
    // module), and what it fills goes when it ends.
    ~COrganizationFill() override;
    COrganizationFill(const COrganizationFill&) = delete;
    COrganizationFill& operator=(const COrganizationFill&) = delete;

    bool Ended() const override { return m_state->ended.load(); }
    int Adopt() override;

private:
    // What the fill's thread writes, kept by it as long as it runs.
    struct tagState
    {
        std::unique_ptr<CFLOrganization> fresh;
        int fillResult = 0;
        std::atomic<bool> ended{false};
    };

    COrganizationDirectory& m_directory;
    std::shared_ptr<tagState> m_state;
    bool m_adopted = false;
    std::thread m_thread;
};
