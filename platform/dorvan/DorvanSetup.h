#pragma once

#include <memory>
#include <string>

class CSimWorld;

// How the program hands the device service its world and settings before
// InitDorvan. Without a world, InitDorvan reads sim/world.xml beside the program.

struct tagDorvanSettings
{
    int answerDelayMs = 40;     // delay of each answer after its request
    int frameRate = 5;          // test-card frames per second of each open stream
    bool manualSteps = false;   // tests: the worker runs only when stepped (DorvanTest.h)
    // Where started recordings leave their small stand-in files (request 212
    // names a path below it); empty: the folder "record" beside the program.
    std::string recordFolder;
    // Where centre recordings are written as video files when a search first
    // lists them; empty: DorvanData/Recordings beside the program.
    std::string centreRecordingFolder;
};

// Reads a world file; on failure nothing changes and error holds one line
// naming the file, the line and the problem.
bool DorvanLoadWorld(const std::string& path, std::string* error);
void DorvanUseWorld(std::shared_ptr<CSimWorld> world);
std::shared_ptr<CSimWorld> DorvanWorld();
void DorvanSetSettings(const tagDorvanSettings& settings);
tagDorvanSettings DorvanSettings();
// The default world file: sim/world.xml in the folder of the executable.
std::string DorvanDefaultWorldPath();
// The folder centre recordings are written to (see centreRecordingFolder).
std::string DorvanCentreRecordingFolder();
