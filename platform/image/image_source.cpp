/*
 * Serves byte ranges from memory, from a file or from a part of another source through one view
 * call. A range past the end comes back short in got; a window shifts the offset and forwards to
 * its base.
 */
#include "platform/image/image_source.h"

#include <algorithm>
#include <cerrno>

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
        // Keeps the destructor from closing the descriptor a second time.
        m_fd = -1;
        return false;
    }
    m_size = static_cast<uint64_t>(st.st_size);
    return true;
}

const uint8_t* FileImageSource::view(uint64_t offset, size_t n, std::vector<uint8_t>& scratch, size_t& got)
{
    // Scratch only grows, so the returned bytes last until the caller reuses it.
    if (scratch.size() < n)
        scratch.resize(n);
    got = 0;
    // pread may deliver less than asked, so it repeats until n bytes, end of file or an error.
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

ImageSourceWindow::ImageSourceWindow(ImageSource& base, uint64_t offset, uint64_t length)
    : m_base(base), m_offset(std::min(offset, base.size()))
{
    // m_offset is already clamped, so this cannot wrap: base 100, offset 90, length 50 leaves 10.
    m_size = std::min(length, base.size() - m_offset);
}

const uint8_t* ImageSourceWindow::view(uint64_t offset, size_t n, std::vector<uint8_t>& scratch, size_t& got)
{
    const uint64_t start = std::min(offset, m_size);
    const size_t want = static_cast<size_t>(std::min<uint64_t>(n, m_size - start));
    return m_base.view(m_offset + start, want, scratch, got);
}

} // namespace qm
