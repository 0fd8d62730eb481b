#include "shell/KavoVideoMonitorApp.h"

#include "platform/win/AppEntry.h"
#include "platform/win/LargePages.h"

int main(int argc, char** argv)
{
    AfxRestartWithLargePages(argv);
    // The program runs its own application object; naming it here also links it in.
    if (AfxGetApp() != &theApp)
        return 1;
    return AfxWinMain(argc, argv,
                      "KavoVideoMonitor needs a display: run it through scripts/run, which provides one when "
                      "there is none.");
}
