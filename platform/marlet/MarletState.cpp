/*
 * Turns the title size option into a band height; unknown sizes count as middle.
 */
#include "platform/marlet/MarletState.h"

int tagOsdOptions::BandHeight() const
{
    switch (size)
    {
    case 0:
        return 24;
    case 2:
        return 16;
    default:
        return 20;
    }
}
