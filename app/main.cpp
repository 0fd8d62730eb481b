#include "platform/win/AppEntry.h"

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
