#pragma once

#include "organisation/model/FLDevice.h"

// What the lists of alarm sources show of a device to its user: a channel
// he holds any right on, an alarm input he is granted, and for a single
// camera its external alarm, in use when the camera has an alarm input and
// input 0 is his. A list built by these shows an alarm, a refresh or a blink
// only of the sources they let in.
bool IsChannelListed(const CFLDevice& device, int channelNumber);
bool IsAlarmInputListed(const CFLDevice& device, int inputNumber);
bool IsCameraInputInUse(const CFLDevice& device);
