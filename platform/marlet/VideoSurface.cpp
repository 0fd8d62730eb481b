#include "platform/marlet/VideoSurface.h"

bool PresentVideoFrame(uint32_t, int, int, const uint32_t*)
{
    return false;
}

bool GetVideoSurfaceSize(uint32_t, int*, int*)
{
    return false;
}
