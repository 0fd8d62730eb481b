#pragma once

#include <cstdint>
#include <ctime>

// The module's view of time: the layer's clock, so tests can set it.
int64_t SimNowSeconds();          // seconds since 1970
uint32_t SimTickCount();          // milliseconds, wrapping
std::tm SimLocalTime(int64_t seconds);
