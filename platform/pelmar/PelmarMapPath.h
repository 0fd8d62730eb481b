#pragma once

#include <string>

// What the configuration module was last told of the map's icons through
// Kavo_Config_SetMapPath, and how often; for tests.
struct tagPelmarMapPath
{
    int calls = 0;
    std::string iconFolder;
    std::string hostIcons;
};

tagPelmarMapPath PelmarLastMapPath();
void PelmarResetMapPath();
