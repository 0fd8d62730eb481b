#pragma once

#include "core/events/EventRouting.h"

#include <functional>
#include <memory>

// A reload whose fill is over when it starts: `reload` runs when the router
// adopts it, on the routing's thread, and answers as the directory's Reload.
inline std::function<std::unique_ptr<IOrganisationFill>()> ReloadAtOnce(std::function<int()> reload)
{
    class DoneFill final : public IOrganisationFill
    {
    public:
        explicit DoneFill(std::function<int()> reload) : m_reload(std::move(reload)) {}
        bool Ended() const override { return true; }
        int Adopt() override { return m_reload ? m_reload() : -1; }

    private:
        std::function<int()> m_reload;
    };
    return [reload = std::move(reload)] { return std::make_unique<DoneFill>(reload); };
}
