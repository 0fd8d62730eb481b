#pragma once

// World.h whole: a default argument builds an alarm schedule, which Clang
// wants complete where it is declared.
#include "platform/dorvan/World.h"

#include <string>
#include <vector>

// Shape of a generated world, for benchmarks and load tests.
struct tagSimWorldShape
{
    int departments = 10;          // top-level departments, the devices spread over them
    int devices = 1000;
    int channelsPerDevice = 16;
    int alarmInputsPerDevice = 4;
    int devicesWithChannels = -1;  // the first devices carry channels and inputs, the others are cameras without (-1: all)
    int recordedDevices = 0;       // the first devices record all day, every day of the last week
};

// A storm of motion alarms over a generated world's channels, each lasting a
// second: first fillAlarms alarms at fillRate a second from fillStart, the
// channels taken in turn, so an alarm list fills up; then burstAlarms alarms
// all at once at burstStart on the first channels, idle by then. Seconds
// count from the first login.
struct tagSimAlarmStorm
{
    int fillStart = 20;
    int fillAlarms = 11000;
    int fillRate = 2000;
    int burstStart = 35;
    int burstAlarms = 1000;
};

// Replaces the world's content with a generated platform: user "admin"
// (password "admin", every right), the departments, and devices of every
// maker in turn, each with its channels and alarm inputs.
void GenerateWorld(CSimWorld& world, const tagSimWorldShape& shape);

// The generated world as a world file's text, with the alarm schedule given.
std::string GenerateWorldText(const tagSimWorldShape& shape, const std::vector<tagSimScheduledAlarm>& schedule = {});

// The schedule of the storm over the world of shape. Empty when the shape has
// no channels, or when the fill would raise a channel's alarm again before
// its last one ended or the burst would meet a channel still in alarm.
std::vector<tagSimScheduledAlarm> StormSchedule(const tagSimWorldShape& shape, const tagSimAlarmStorm& storm);
