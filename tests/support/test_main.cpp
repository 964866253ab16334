// gtest main for the test programs without a display: the run works in a
// program folder of its own (see program_folder.h).
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest discovery) writes nothing.
    if (!GTEST_FLAG_GET(list_tests))
        qm::test::useOwnProgramFolder();
    return RUN_ALL_TESTS();
}
