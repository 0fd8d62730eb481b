#pragma once

// The names and tips the map control asks for with its event 10, written
// into the control's narrow buffer. The buffer starts empty for every query
// and nothing is written past the size the control passes.

#include <functional>
#include <string>

class COrganizationDirectory;

// Labels of the tips, already translated.
struct tagMapTipLabels
{
    std::string channel = "Device Channel:";
    std::string name = "Device Name:";
    std::string ip = "IP:";
    std::string type = "Device Type:";
    std::string unhandled = "The Number of not deal with alarm";
};

// The alarm centre's count of unhandled alarms of one type on an iDms
// channel; empty when the alarm centre is not there.
using MapAlarmCounter = std::function<int(const char* id, int channel, int type)>;

// Kinds 1 to 4 are names, 5 the camera tip, 6 the alarm-device tip. Returns
// false when nothing was found (the buffer is then left empty).
bool WriteMapIconText(COrganizationDirectory& directory, const char* id, int kind, int number,
                      const tagMapTipLabels& labels, const MapAlarmCounter& counter, char* buffer, int size);
