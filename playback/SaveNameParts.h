#pragma once

// The name parts of a saved stream or snapshot, read from the organisation
// directory for a channel of a device: its department, the device and, but
// for an IPC, the channel.

#include "playback/SaveNames.h"

class COrganizationDirectory;

// False when the directory is missing or holds no such device, department
// or channel.
bool SaveNamePartsOf(COrganizationDirectory* directory, const char* deviceId, int channel,
                     save_names::tagSaveNameParts* parts);
