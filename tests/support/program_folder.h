#pragma once
// The program folder a test run works in. The program keeps its settings
// ("RZV.ini", the Data/*.dat blobs, the current decoration) in the folder
// beside its executable; a test that wrote them there would change what the
// next start of the built program shows. Every test program therefore runs in
// a temporary copy of the installed tree (pictures and icons, no settings).

#include <string>

namespace qm::test {

// Points the program folder at the run's own copy for the rest of the process.
// The copy stays until the process's exit hooks (which save the view's form)
// have run, and is removed after them.
void useOwnProgramFolder();

// Points the program folder back at the run's own copy (after a test pointed
// it at a folder of the test's own).
void restoreOwnProgramFolder();

// Points the program folder somewhere else for a scope and puts back the one
// before (the run's own folder), so a test never leaves the program folder at
// the build's. An empty folder means the executable's own folder.
class AppDirScope
{
public:
    explicit AppDirScope(const std::string& folder);
    ~AppDirScope();
    AppDirScope(const AppDirScope&) = delete;
    AppDirScope& operator=(const AppDirScope&) = delete;

private:
    std::string m_previous;
};

} // namespace qm::test
