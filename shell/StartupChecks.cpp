#include "shell/StartupChecks.h"

#include "platform/dorvan/DorvanSetup.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/CodePage.h"
#include "platform/win/MessageBox.h"

#include <cstdio>
#include <string>

bool LoadStartupWorld(const std::vector<CString>& args, CString* error)
{
    std::string path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != L"--world")
            continue;
        if (i + 1 >= args.size()) {
            *error = L"--world needs a world file";
            return false;
        }
        path = kavo::ToNarrow(args[i + 1].GetString());
    }
    if (path.empty()) {
        if (DorvanWorld())
            return true;
        path = DorvanDefaultWorldPath();
    }
    std::string problem;
    if (DorvanLoadWorld(path, &problem))
        return true;
    *error = CString(kavo::ToWide(problem).c_str());
    return false;
}

bool OpenStartupDatabase(const CString& path, HANDLE* database, CString* error)
{
    *database = HANDLE();
    const std::string ansi = kavo::ToNarrow(path.GetString());
    const int rc = kavo_SQLite_Connect(ansi.c_str(), database);
    if (rc >= 0 && *database)
        return true;
    *database = HANDLE();
    error->Format(L"%s cannot be opened as a database (code %d); it is left as it was", path.GetString(), rc);
    return false;
}

void ReportStartupFailure(const CString& text)
{
    std::fprintf(stderr, "%s\n", kavo::ToNarrow(text.GetString()).c_str());
    MessageBox(nullptr, text, L"KavoVideoMonitor", MB_OK | MB_ICONERROR);
}
