#pragma once

#include "organisation/favourites/XMLHistoryFile.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

// Keeps a panel's favourites or history document in step with its file.
// The file lies in a folder of the program folder and is named from the
// login's server address and user name, each cleaned for use in a file name.
// Every change is written soon (at once, or on the next tick when the last
// write is less than a second old), through a temporary file renamed over
// the old one. A file that exists but cannot be read whole is kept aside as
// "<file>.bad" first (the user is told of the copy), and the panel works on
// what was read and saves it as usual. When no copy can be made (something
// other than a file stands there), the file is never replaced and the first
// change that cannot be saved is told. Each of these failures is reported
// once. Interface thread only.
class CHistoryFileKeeper
{
public:
    static constexpr DWORD kWriteIntervalMs = 1000;

    CHistoryFileKeeper(XMLHistoryFile& document, LPCTSTR damagedText);
    CHistoryFileKeeper(const CHistoryFileKeeper&) = delete;
    CHistoryFileKeeper& operator=(const CHistoryFileKeeper&) = delete;

    // "<folder>/<server>_<user>.xml" with both names cleaned.
    static CString BuildPath(const CString& folder, const CString& serverIp, const CString& userName);

    // Creates the folder (one level) when missing, then loads the file into
    // the document. Returns the document's result.
    int Load(const CString& folder, const CString& serverIp, const CString& userName);
    // The document changed.
    void Changed();
    // Writes a pending change once the interval has passed.
    void Tick();
    // Writes a pending change now: the panel's last save, at its end.
    void Flush();

    const CString& GetPath() const { return m_path; }
    bool IsPending() const { return m_pending; }
    // False while the file is kept as it was: it could not be read whole and
    // could not be kept aside.
    bool IsWritable() const { return m_writable; }

private:
    // last: the panel's last save, whose failure is kept for the program's end.
    void Write(bool last);
    void Report(LPCTSTR key, const CString& detail);

    XMLHistoryFile& m_document;
    LPCTSTR m_damagedText;
    CString m_path;
    bool m_loaded = false;
    bool m_writable = false;
    bool m_pending = false;
    bool m_written = false;
    bool m_failureReported = false;
    DWORD m_lastWrite = 0;
};
