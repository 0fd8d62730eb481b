#pragma once

// A tour as the VMS client module keeps it: the plans of a tour-plan file
// ("MonitorScheme" / "VMS" / "Tasks" / "Task" / "Window" / "linkChannel").
// Only what running the tour needs is kept: the devices' logins in the file
// are the server's business and are never copied or logged.

#include "platform/dorvan/World.h"

#include <optional>
#include <string>
#include <vector>

struct tagTolbexTourTask
{
    int id = 0;
    int screen = 0;
    int startSecond = 0;   // of the day
    int endSecond = 0;     // of the day, inclusive
    // Windows in order; "device:channel" with the channel's number on its
    // device from 0, as the wall screens count it (the file counts from 1),
    // and the entry's dwell time.
    std::vector<tagSimScreenChannel> channels;
};

struct tagTolbexTour
{
    std::vector<tagTolbexTourTask> tasks;
};

// The tour of a tour-plan file's text; nullopt with the reason in error when
// the text is no tour (not XML, no "MonitorScheme" root, a task with a bad
// time). error never quotes the text.
std::optional<tagTolbexTour> ParseTolbexTour(const std::string& text, std::string* error);
// The channels a screen shows at that second of the day: those of the first
// task of the screen whose time covers it; empty when none does.
std::vector<tagSimScreenChannel> TolbexTourChannels(const tagTolbexTour& tour, int screen, int secondOfDay);
