#pragma once

// The favourites and history panels over the favourites world with three
// departments more: "Night" holding an offline recorder, "Lower" holding a
// camera whose type is "ipc" in small letters, and "Servers" holding a server.

#include "organisation/tests/FavoriteTestWorld.h"

#include <string>
#include <utility>
#include <vector>

using Rows = std::vector<std::string>;
using JobList = std::vector<std::pair<std::string, int>>;

class FavoritePanelWorld : public FavoriteFixture
{
protected:
    // The jobs queued since the mark.
    JobList JobsSince(size_t mark)
    {
        const JobList all = OpenedJobs();
        return JobList(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
    }

    void SetUp() override
    {
        FavoriteFixture::SetUp();
        Build([](CTreeWorldBuilder& b) {
            FavoriteWorld(b);
            b.Device(b.Department(nullptr, 6, "Night"), "D8", "Off", 2, 61);
            b.Device(b.Department(nullptr, 7, "Lower"), "L1", "Lower", 2, 71, "ipc");
            b.Server(b.Department(nullptr, 8, "Servers"), "S1", "Vms", 2);
        });
        m_module.deviceStates["D9"] = 0;
        m_module.deviceStates["D8"] = 0;
        LoadBoth();
    }

    CTreeCtrl& Tree() { return m_favorites.GetTree(); }
    void Select(const wchar_t* text) { Tree().SelectItem(FindItem(Tree(), text)); }
};
