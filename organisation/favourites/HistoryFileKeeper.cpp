#include "organisation/favourites/HistoryFileKeeper.h"

#include "core/base/FilesLostAtEnd.h"
#include "core/base/SafeFileName.h"
#include "core/language/InitLanguage.h"
#include "core/language/StoreFailure.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageBox.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WinError.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

CHistoryFileKeeper::CHistoryFileKeeper(XMLHistoryFile& document, LPCTSTR damagedText)
    : m_document(document), m_damagedText(damagedText)
{
}

CString CHistoryFileKeeper::BuildPath(const CString& folder, const CString& serverIp, const CString& userName)
{
    return folder + L"/" + SafeFileName(serverIp) + L"_" + SafeFileName(userName) + L".xml";
}

int CHistoryFileKeeper::Load(const CString& folder, const CString& serverIp, const CString& userName)
{
    if (!PathFileExists(folder))
        CreateDirectory(folder, nullptr);
    m_path = BuildPath(folder, serverIp, userName);
    m_pending = false;
    m_written = false;
    m_failureReported = false;
    m_loaded = true;
    const bool existed = PathFileExists(m_path) != FALSE;
    const int result = m_document.LoadFile(kavo::ToNarrow(m_path.GetString()).c_str());
    m_writable = !existed || (result == XMLHISTORY_OK && m_document.IsComplete());
    if (m_writable)
        return result;
    // Once the damaged bytes are kept aside (the user told of the copy), the
    // panel's changes are saved over the file as usual.
    const std::filesystem::path native = kavo::NativePath(m_path);
    m_writable = !kavo::KeepDamagedCopy(native).empty();
    // What is no file at all (a link included) was told when it was met; a
    // copy that could not be made is told here, and the first change not
    // saved when it is made.
    std::error_code error;
    if (!m_writable && std::filesystem::symlink_status(native, error).type() == std::filesystem::file_type::regular)
        Report(m_damagedText, m_path + L"\n" + CString(kavo::ToWide(m_document.errorText)));
    return result;
}

void CHistoryFileKeeper::Changed()
{
    if (!m_loaded)
        return;
    m_pending = true;
    Tick();
}

void CHistoryFileKeeper::Tick()
{
    if (m_pending && (!m_written || GetTickCount() - m_lastWrite >= kWriteIntervalMs))
        Write(false);
}

void CHistoryFileKeeper::Flush()
{
    if (m_pending)
        Write(true);
}

void CHistoryFileKeeper::Write(bool last)
{
    kavo::tagUnsavedFile unsaved;
    unsaved.file = kavo::NativePath(m_path);
    if (!m_writable) {
        unsaved.why = kavo::ToNarrow(LangText(m_damagedText).GetString(), CP_UTF8);
    } else {
        m_written = true;
        m_lastWrite = GetTickCount();
        if (m_document.SaveFile(kavo::ToNarrow(m_path.GetString()).c_str()) == XMLHISTORY_OK) {
            m_pending = false;
            m_failureReported = false;
            return;
        }
        // The write's last error says why, a full disk among others.
        unsaved.error = GetLastError();
        const tagStoreFailure failure = WriteFailureOf(m_path);
        unsaved.why = kavo::ToNarrow(failure.why.GetString(), CP_UTF8);
        unsaved.diskFull = failure.diskFull;
    }
    if (last) {
        KeepFileLostAtEnd(unsaved);
        return;
    }
    if (std::exchange(m_failureReported, true))
        return;
    if (!kavo::TellFileNotSaved(unsaved))
        std::fprintf(stderr, "%s was not saved: %s\n", unsaved.file.c_str(), unsaved.why.c_str());
}

void CHistoryFileKeeper::Report(LPCTSTR key, const CString& detail)
{
    const CString text = LangText(key) + L"\n" + detail;
    MessageBox(nullptr, text, LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
}
