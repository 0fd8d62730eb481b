// The launcher ctest starts each test through: `kavo_test_run PROGRAM ARGS...`
// runs the test program in folders of its own (OwnFolder.h). Small, so that
// a test's start costs one load of the test program, not two.

#include "platform/testing/OwnFolder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    kavo::test::StartInOwnFolder(argv[1], argv + 1);
}
