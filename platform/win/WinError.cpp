/*
 * Keeps a separate last Windows error code for each thread and translates errno values into such
 * codes. WinErrorFromErrno only returns its result, so a caller that wants GetLastError to report
 * it must pass it to SetLastError.
 */
#include "platform/win/WinError.h"

#include <cerrno>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

DWORD WinErrorFromErrno(int code)
{
    switch (code) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case EIO:
        // The disk could not store or read the bytes: no matter of rights.
        return ERROR_WRITE_FAULT;
    // EACCES and EPERM land here, and so does every unlisted code, such as EINVAL.
    default:
        return ERROR_ACCESS_DENIED;
    }
}
