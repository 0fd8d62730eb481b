#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The live sound of a simulated channel: a steady sine tone whose pitch tells
// the channel (440 Hz + 55 Hz per channel number), as a 16-bit mono WAV.
int ChannelToneFrequency(int channel);
std::vector<uint8_t> MakeToneWav(int frequency, int milliseconds, int sampleRate = 8000);
// The tone's file in the temporary folder, written when missing; empty when it cannot be written.
std::string ChannelToneFile(int channel);
