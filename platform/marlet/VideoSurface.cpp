#include "platform/marlet/VideoSurface.h"

#include <memory>

#include "platform/marlet/detail/PaneSurface.h"
#include "platform/marlet/detail/SurfaceRegistry.h"
#include "platform/win/WindowFrame.h"
#include "platform/win/detail/WndRecord.h"

namespace {

// The surface of a live pane window: a pane destroyed with its control answers
// nothing even before its widget is deleted.
std::shared_ptr<CPaneSurface> LiveSurface(uint32_t paneHandle)
{
    if (!kavo::win::detail::IsLive(HWND::FromValue(paneHandle)))
        return nullptr;
    return CSurfaceRegistry::Instance().Find(paneHandle);
}

}  // namespace

bool PresentVideoFrame(uint32_t paneHandle, int width, int height, const uint32_t* pixels)
{
    // A window that is not a pane shows the frame as its picture.
    if (const std::shared_ptr<CPaneSurface> surface = LiveSurface(paneHandle))
        return surface->Present(width, height, pixels);
    return kavo::win::PresentWindowFrame(HWND::FromValue(paneHandle), width, height, pixels);
}

bool GetVideoSurfaceSize(uint32_t paneHandle, int* width, int* height)
{
    const std::shared_ptr<CPaneSurface> surface = LiveSurface(paneHandle);
    if (!surface || !width || !height)
        return false;
    surface->GetSize(width, height);
    return true;
}
