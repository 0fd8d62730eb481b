/*
 * Runs the module's fill on its own thread and hands the outcome to the directory. The constructor
 * prepares a fresh organisation, the thread fills it and signals the event, and Adopt waits for
 * that signal before passing the organisation on. The state is shared by pointer, so a detached
 * thread can finish after the object is gone.
 */
#include "organisation/model/OrganizationFill.h"

#include "core/context/ContextServices.h"
#include "core/context/OrgFlags.h"
#include "organisation/model/OrganizationDirectory.h"

#include <cstdio>

COrganizationFill::COrganizationFill(COrganizationDirectory& directory, IDorvan* module)
    : m_directory(directory), m_state(std::make_shared<tagState>())
{
    m_state->fresh = directory.PrepareFill();
    // The thread may run on past the end of the directory and the context,
    // and holds nothing of them: only its state and the module.
    ++organisationFillsRunning;
    m_thread = std::thread([state = m_state, module] {
        state->fillResult = COrganizationDirectory::Fill(module, *state->fresh);
        // The count drops before the event is set, so whoever sees the fill ended no longer finds
        // it counted.
        --organisationFillsRunning;
        state->ended.SetEvent();
    });
}

COrganizationFill::~COrganizationFill()
{
    // Adopt has already joined or detached the thread. One still joinable must be settled here,
    // since destroying it would terminate the program.
    if (!m_thread.joinable())
        return;
    if (Ended())
        m_thread.join();
    else
        m_thread.detach();
}

int COrganizationFill::Adopt()
{
    // A second call must stop here, because the thread can be joined or detached only once.
    if (m_adopted)
        return kOrganisationFillFailed;
    m_adopted = true;
    if (!m_state->ended.Lock(kEndBoundMs)) {
        std::fprintf(stderr, "The organization's fill did not end within %u s; it is left to end alone and taken as "
                             "failed.\n",
                     static_cast<unsigned>(kEndBoundMs / 1000));
        m_thread.detach();
        return kOrganisationFillFailed;
    }
    m_thread.join();
    return m_directory.Adopt(*m_state->fresh, m_state->fillResult);
}
