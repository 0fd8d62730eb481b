#pragma once

#include <string>

class CSimWorld;

// Shape of a generated world, for benchmarks and load tests.
struct tagSimWorldShape
{
    int departments = 10;          // top-level departments, the devices spread over them
    int devices = 1000;
    int channelsPerDevice = 16;
    int alarmInputsPerDevice = 4;
};

// Replaces the world's content with a generated platform: user "admin"
// (password "admin", every right), the departments, and devices of every
// maker in turn, each with its channels and alarm inputs.
void GenerateWorld(CSimWorld& world, const tagSimWorldShape& shape);
