#pragma once
// A data folder of the run's own while it lives: the settings blobs a scene
// reads and writes stay out of the user's folder.

#include "platform/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qm::bench {

class BenchDataFolder
{
public:
    BenchDataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
        SetAppDirOverride(m_path);
    }
    ~BenchDataFolder()
    {
        SetAppDirOverride("");
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;

private:
    std::string m_path;
};

} // namespace qm::bench
