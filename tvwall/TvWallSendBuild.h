#pragma once

// The send dialog's messages, without windows: the first task's windows are
// spread over the chosen screens (ascending screen key) and each screen with
// a share gets one VMS-operate message for its receiver.

#include "tvwall/TNLVMSOperate.h"
#include "tvwall/TvWallRecord.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSchemeTask;

struct tagScreenOperation
{
    int receiver = 0;
    std::unique_ptr<CTNLVMSOperate> operation;
};

// The title a channel goes out with: the device's name for an "IPC", else
// the channel's name; empty when the directory does not know them.
using ChannelTitleLookup = std::function<std::string(const char* deviceId, int channel)>;

// method 0 replace, 1 add to rotation (every channel's time span becomes the
// interval), 2 replace and keep in step (sent as a replace). A screen whose
// sid is not a decimal number is left out with one log line.
std::vector<tagScreenOperation> BuildScreenOperations(CSchemeTask& task, const std::vector<TvWallScreen>& screens,
                                                      int method, int interval, const ChannelTitleLookup& title);
