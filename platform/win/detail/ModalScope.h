#pragma once

// Private: what counts a modal loop as open (ModalLoops.h) while it runs.

#include <cstdint>
#include <functional>

namespace kavo::win::detail {

// Counts a modal loop as open for its life. close, when given, ends the loop
// as its close box would (a box, a dialog, a menu); a wait that ends by its
// own bound has none. Interface thread.
class CModalScope
{
public:
    explicit CModalScope(std::function<void()> close = {});
    ~CModalScope();
    CModalScope(const CModalScope&) = delete;
    CModalScope& operator=(const CModalScope&) = delete;

private:
    std::uint64_t m_id;
};

} // namespace kavo::win::detail
