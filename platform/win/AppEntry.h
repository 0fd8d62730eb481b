#pragma once

// Entry of the program: runs the application's message loop over Qt and
// returns the process exit status. main() in app/ calls nothing else.
int AfxWinMain(int argc, char** argv);
