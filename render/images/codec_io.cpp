/*
 * Writes files through stdio and remembers failure: once a write fails, later writes are skipped
 * and close returns false, so callers may check only at the end.
 */
#include "render/images/codec_io.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

bool isReadOnlyTarget(const std::string& path)
{
    struct stat st
    {};
    // A path that stat cannot examine, such as a new file, doesn't count as read-only; fopen then
    // decides.
    if (stat(path.c_str(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

OutputFile::~OutputFile()
{
    if (m_file)
        std::fclose(m_file);
}

bool OutputFile::open(const std::string& path)
{
    if (isReadOnlyTarget(path))
        return false;
    m_file = std::fopen(path.c_str(), "wb");
    m_failed = m_file == nullptr;
    return !m_failed;
}

bool OutputFile::write(const void* data, size_t size)
{
    if (!m_file || m_failed)
        return false;
    if (size && std::fwrite(data, 1, size, m_file) != size)
        m_failed = true;
    return !m_failed;
}

bool OutputFile::close()
{
    if (!m_file)
        return false;
    // Closing goes on after an earlier failure so that the handle is still released.
    bool ok = !m_failed;
    if (std::fflush(m_file) != 0)
        ok = false;
    if (std::fclose(m_file) != 0)
        ok = false;
    m_file = nullptr;
    return ok;
}

} // namespace qm
