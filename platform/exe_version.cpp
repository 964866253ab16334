#include "platform/exe_version.h"

int GetExeVersionInfo(qm::FixedVersionInfo& out)
{
    // The block is compiled into the program, so there is no resource to be missing.
    out = qm::ExecutableVersionInfo();
    return 1;
}
