#include "tests/support/program_folder.h"

#include "platform/data_folder.h"
#include "tests/support/temp_dir.h"

#include <filesystem>

namespace qm::test {

namespace {

// Made on the first call, before any test runs: the exit hooks that tests
// register later run before it is removed.
const TempDir& runProgramFolder()
{
    static const TempDir folder;
    return folder;
}

} // namespace

void useOwnProgramFolder()
{
    namespace fs = std::filesystem;
    const TempDir& folder = runProgramFolder();
    // The source tree's install folder, not the build's program folder: the
    // latter also holds whatever the last run of the program saved.
    std::error_code ec;
    fs::copy(QM_INSTALL_DIR, folder.path(), fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    fs::create_directories(fs::path(folder.path()) / "Data", ec);
    SetAppDirOverride(folder.path());
}

void restoreOwnProgramFolder()
{
    SetAppDirOverride(runProgramFolder().path());
}

AppDirScope::AppDirScope(const std::string& folder) : m_previous(GetAppDir())
{
    SetAppDirOverride(folder);
}

AppDirScope::~AppDirScope()
{
    SetAppDirOverride(m_previous);
}

} // namespace qm::test
