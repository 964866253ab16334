#include "render/images/codec_io.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

const uint8_t* MemoryImageSource::view(uint64_t offset, size_t n, std::vector<uint8_t>&, size_t& got)
{
    got = offset < m_size ? static_cast<size_t>(std::min<uint64_t>(n, m_size - offset)) : 0;
    return m_data + std::min<uint64_t>(offset, m_size);
}

FileImageSource::~FileImageSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileImageSource::open(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    struct stat st
    {};
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    m_size = static_cast<uint64_t>(st.st_size);
    return true;
}

const uint8_t* FileImageSource::view(uint64_t offset, size_t n, std::vector<uint8_t>& scratch, size_t& got)
{
    if (scratch.size() < n)
        scratch.resize(n);
    got = 0;
    while (got < n && m_fd >= 0) {
        const ssize_t r = ::pread(m_fd, scratch.data() + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    return scratch.data();
}

bool isReadOnlyTarget(const std::string& path)
{
    struct stat st
    {};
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
    bool ok = !m_failed;
    if (std::fflush(m_file) != 0)
        ok = false;
    if (std::fclose(m_file) != 0)
        ok = false;
    m_file = nullptr;
    return ok;
}

} // namespace qm
