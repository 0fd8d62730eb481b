#pragma once

#include "core/roles/PlaybackPageRoles.h"

// The settings and user the playback windows name their saved files and
// pictures with, as a test sets them.
class CPlaybackSaveSettings : public IPlaybackSaveApp
{
public:
    CString record, picture, minutes = L"30", user = L"op1";
    CString GetRecordPath() const override { return record; }
    CString GetPicturePath() const override { return picture; }
    CString GetRecordMinutes() const override { return minutes; }
    CString GetLoginUser() const override { return user; }
    int GetGoToPlaybackBefore() const override { return 0; }
};
