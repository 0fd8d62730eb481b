#include "platform/marlet/VideoSurface.h"

#include <memory>

#include "platform/marlet/detail/PaneSurface.h"
#include "platform/marlet/detail/SurfaceRegistry.h"

bool PresentVideoFrame(uint32_t paneHandle, int width, int height, const uint32_t* pixels)
{
    const std::shared_ptr<CPaneSurface> surface = CSurfaceRegistry::Instance().Find(paneHandle);
    return surface && surface->Present(width, height, pixels);
}

bool GetVideoSurfaceSize(uint32_t paneHandle, int* width, int* height)
{
    const std::shared_ptr<CPaneSurface> surface = CSurfaceRegistry::Instance().Find(paneHandle);
    if (!surface || !width || !height)
        return false;
    surface->GetSize(width, height);
    return true;
}
