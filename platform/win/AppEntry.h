#pragma once

// Entry of the program: makes the Qt application, then runs the application
// object (CWinApp): InitInstance, the message loop, ExitInstance. Returns the
// process exit status. main() in app/ calls nothing else. Without an
// application object of the system's own, the program shows an empty frame
// window until it is closed. Where no display can be opened the program
// ends with status 1 after one line on its error output: noDisplayNote, or
// the layer's own words when it is null.
int AfxWinMain(int argc, char** argv, const char* noDisplayNote = nullptr);

// For a program that drives windows without an application object of its
// own (a benchmark): takes the program's allocator settings (large pages, as
// AfxRestartWithLargePages gives them, and freed memory kept), makes the Qt
// application, offscreen unless a platform is named, runs body and returns
// its result.
int AfxRunWithWindows(int argc, char** argv, int (*body)(int argc, char** argv));

// Settings of the Qt application that the layer's windows rely on, given by
// every program, tool and test of the layer before it makes its application:
// a control stays drawn in its dialog's window. (Asking an owned window for
// its system window made each control of its owner a system window of its
// own; X11 makes a dialog's window anew once its stay-on-top hint changed,
// and those controls went on painting into windows that were gone.)
void AfxSetQtApplicationAttributes();
