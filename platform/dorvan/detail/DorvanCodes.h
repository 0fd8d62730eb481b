#pragma once

#include <cstdint>

// Result codes the simulated platform answers with (the client's error tables
// turn them into text).
constexpr int32_t kDorvanUserNotExist = 423;
constexpr int32_t kDorvanPasswordError = 424;
constexpr int32_t kDorvanUserLocked = 426;
constexpr int32_t kDorvanSessionNotExist = 428;
constexpr int32_t kDorvanCameraIdError = 431;
constexpr int32_t kDorvanDeviceNotFound = 432;
constexpr int32_t kDorvanDeviceTalking = 549;
constexpr int32_t kDorvanDeviceCannotTalk = 550;
constexpr int32_t kDorvanParamError = static_cast<int32_t>(0x81000004u);
constexpr int32_t kDorvanNoRight = static_cast<int32_t>(0x8100000Bu);
constexpr int32_t kDorvanDisconnected = static_cast<int32_t>(0x8100000Eu);
constexpr int32_t kDorvanWriteFileFailed = static_cast<int32_t>(0x81000012u);
constexpr int32_t kDorvanInvalidOperation = static_cast<int32_t>(0x81000016u);
constexpr int32_t kDorvanNothingToUpdate = static_cast<int32_t>(0x81000018u);
// A client update that could not be fetched (the test switch of the stand-in).
constexpr int32_t kDorvanUpdateFailed = kDorvanDisconnected;

// States of an alarm in event 801 (offset 12).
constexpr int32_t kAlarmBegins = 1;
constexpr int32_t kAlarmEnds = 2;
