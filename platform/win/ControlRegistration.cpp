/*
 * Stands in for loading and registering control libraries by reading small text markers.
 * LoadControlLibrary parses a marker into a table entry and returns a handle,
 * ControlDllRegisterServer judges that entry, and FreeControlLibrary drops it. The table is shared
 * and each access holds its lock.
 */
#include "platform/win/ControlRegistration.h"

#include "platform/win/CodePage.h"
#include "platform/win/RegularFile.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <string>

namespace
{

struct tagKnownControl
{
    const char* name;
    const char* classId;
};

constexpr tagKnownControl kKnownControls[] = {
    {"Marlet", "{56405723-8E20-404C-B2DA-3CFE65D9D1A3}"},
    {"Quindo", "{427AF273-818C-4708-8842-8398B5400755}"},
};

struct tagControlLibrary
{
    QString fileStem; // the control the file is for
    QString name;
    QString classId;
    bool hasEntry = false;
};

struct CLibraryTable
{
    std::mutex lock;
    // Handles count up from a non-zero start, so they differ from the empty HMODULE that signals
    // failure, and a freed value is not handed out to the next load.
    std::uint32_t next = 0x7100;
    std::map<std::uint32_t, tagControlLibrary> libraries;
};

CLibraryTable& Libraries()
{
    static CLibraryTable table;
    return table;
}

// The name is matched to the file without regard to case, but to the known controls exactly. For
// Marlet.ocx, "Name=marlet" passes the first test and still fails, while a class id in lower case
// is accepted.
bool Registers(const tagControlLibrary& library)
{
    if (!library.hasEntry || library.name.compare(library.fileStem, Qt::CaseInsensitive) != 0)
        return false;
    for (const tagKnownControl& control : kKnownControls)
        if (library.name == QLatin1String(control.name))
            return library.classId.compare(QLatin1String(control.classId), Qt::CaseInsensitive) == 0;
    return false;
}

} // namespace

HMODULE LoadControlLibrary(LPCTSTR lpszPath)
{
    if (!lpszPath || !*lpszPath)
        return HMODULE();
    QString path = QString::fromStdString(kavo::ToNarrow(lpszPath, CP_UTF8));
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A marker is a few lines; anything large is not one.
    std::string bytes;
    if (!kavo::ReadRegularFile(path.toStdString(), bytes, 4096))
        return HMODULE();
    const QStringList lines = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).split(QLatin1Char('\n'));
    // Trimming also removes a carriage return, so markers with Windows line ends load.
    if (lines.isEmpty() || lines.first().trimmed() != QLatin1String("KavoControl"))
        return HMODULE();

    tagControlLibrary library;
    library.fileStem = QFileInfo(path).completeBaseName();
    // Entries may come in any order, unknown lines are skipped, and a repeated key keeps its last
    // value. Missing entries do not fail the load; they show up at registration.
    for (const QString& raw : lines)
    {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("Name=")))
            library.name = line.mid(5).trimmed();
        else if (line.startsWith(QLatin1String("ClassId=")))
            library.classId = line.mid(8).trimmed();
        else if (line == QLatin1String("Entry=DllRegisterServer"))
            library.hasEntry = true;
    }
    CLibraryTable& table = Libraries();
    std::lock_guard lock(table.lock);
    const std::uint32_t value = table.next++;
    table.libraries[value] = library;
    return HMODULE::FromValue(value);
}

// E_INVALIDARG means the handle is not loaded or was already freed; E_FAIL means the marker was
// loaded but does not qualify.
HRESULT ControlDllRegisterServer(HMODULE hLibrary)
{
    CLibraryTable& table = Libraries();
    std::lock_guard lock(table.lock);
    const auto it = table.libraries.find(hLibrary.Value());
    if (it == table.libraries.end())
        return E_INVALIDARG;
    return Registers(it->second) ? S_OK : E_FAIL;
}

BOOL FreeControlLibrary(HMODULE hLibrary)
{
    CLibraryTable& table = Libraries();
    std::lock_guard lock(table.lock);
    return table.libraries.erase(hLibrary.Value()) ? TRUE : FALSE;
}
