#pragma once

#include "organisation/model/AddRefAble.h"

// One channel of a scheme window's rotation: reference-counted, so a user that
// took its own reference keeps it after the window let it go. Texts are ANSI
// code-page bytes; the setters cut them at a character boundary and always
// keep the terminator.
class XMLChannel : public AX_IAddRefAble
{
public:
    XMLChannel() = default;

    void SetDeviceId(const char* text);
    void SetChlTitle(const char* text);

    int id = 0;
    int subStream = 0;
    int timeSpan = 0;
    int presetPos = 0;
    char deviceId[32] = {};
    int no = -1;
    int devType = 0;
    char chlTitle[64] = {};
};
