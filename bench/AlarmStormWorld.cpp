// Writes the world file of an alarm storm (bench/alarm_storm.sh): a generated
// platform of recorders with 16 channels and the schedule of the storm,
// motion alarms of a second filling the alarm list, then a burst at once.
//
//   AlarmStormWorld <file> [devices] [fill alarms] [fill rate] [burst alarms]

#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: AlarmStormWorld <file> [devices] [fill alarms] [fill rate] [burst alarms]\n");
        return 2;
    }
    tagSimWorldShape shape;
    shape.departments = 10;
    shape.devices = argc > 2 ? std::atoi(argv[2]) : 250;
    shape.channelsPerDevice = 16;
    shape.alarmInputsPerDevice = 0;
    tagSimAlarmStorm storm;
    if (argc > 3)
        storm.fillAlarms = std::atoi(argv[3]);
    if (argc > 4)
        storm.fillRate = std::atoi(argv[4]);
    if (argc > 5)
        storm.burstAlarms = std::atoi(argv[5]);
    storm.burstStart = storm.fillStart + (storm.fillAlarms + storm.fillRate - 1) / storm.fillRate + 10;
    const auto schedule = StormSchedule(shape, storm);
    if (schedule.empty()) {
        std::fprintf(stderr, "AlarmStormWorld: the storm does not fit the world's channels\n");
        return 1;
    }
    std::ofstream file(argv[1], std::ios::binary);
    file << GenerateWorldText(shape, schedule);
    if (!file.flush()) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%d devices, %d channels; fill %d alarms at %d/s from %d s, burst of %d at %d s after login\n",
                shape.devices, shape.devices * shape.channelsPerDevice, storm.fillAlarms, storm.fillRate,
                storm.fillStart, storm.burstAlarms, storm.burstStart);
    return 0;
}
