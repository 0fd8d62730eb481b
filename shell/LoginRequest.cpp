/*
 * Fills the platform login request, with the user check's result translated by LoginCheckCode
 * before the caller passes it in.
 */
#include "shell/LoginRequest.h"

#include "platform/win/CodePage.h"

int LoginCheckCode(int checkResult)
{
    // The order isn't regular (-8 gives 426, -7 gives 425), so no single offset can replace the
    // cases.
    switch (checkResult) {
    case -10:
        return 423;
    case -9:
        return 424;
    case -8:
        return 426;
    case -7:
        return 425;
    default:
        return checkResult;
    }
}

tagLogicMsg BuildLoginRequest(int port, int checkCode, const CString& server, const CString& user,
                              const CString& password)
{
    using namespace LoginField;
    tagLogicMsg request = MakeLogicMsg(DORVAN_LOGIN);
    request.SetInt(kPort, port);
    request.SetInt(kCheck, checkCode);
    request.SetInt(kFlag, 1);
    request.SetInt(kFlag2, 0);
    char* base = reinterpret_cast<char*>(&request);
    kavo::CopyToNarrowField(base + kServer, kServerWidth, server.GetString());
    // The name keeps room for the password's zero; the password takes what is left.
    const std::size_t nameBytes =
        kavo::CopyToNarrowField(base + kCredentials, kCredentialsWidth - 1, user.GetString());
    // The password follows the name's zero directly, not at a fixed place: a 5-byte name puts it
    // at kCredentials + 6, with kCredentialsWidth - 6 bytes left for it and its zero.
    const std::size_t passwordAt = kCredentials + nameBytes + 1;
    kavo::CopyToNarrowField(base + passwordAt, kCredentials + kCredentialsWidth - passwordAt, password.GetString());
    return request;
}
