/*
 * Stores a selection area's polygons as a file of one record and reads them back. Saving
 * serialises into memory first, then writes the bytes under a temporary name and renames that over
 * the target, so the target's name passes from one complete record to the next. Loading parses
 * into a separate array that reaches the area only once the whole file was accepted. Failures
 * return false and, if the caller passed an error string, fill it with a sentence that gives the
 * file's name without its folder.
 */
#include "scene/selection/selection_area_file.h"

#include "platform/archive.h"
#include "scene/selection/selection_area.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string fileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Writes all bytes to fd; false with errno set on failure.
bool writeAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write() may take fewer bytes than offered, so the next round goes on from done.
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

namespace qm {

bool saveSelectionAreaFile(const CSelectionArea& area, const std::string& path, std::string* error)
{
    MemoryStream memory;
    {
        Archive ar(memory, Archive::Mode::Store);
        area.Store(ar);
        ar.flush();
    }
    const std::string cannot = "Cannot save the selection area as \"" + fileName(path) + "\": ";
    // A name of our own beside the target (same folder, so the rename stays
    // on one file system); O_EXCL never reuses a file that is there.
    const std::string temp = path + "." + std::to_string(::getpid()) + ".saving";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(error, cannot + std::strerror(errno) + ".");
    // fsync runs only after all bytes were taken, and before the rename, so that the target's name
    // is not given to data still waiting to reach the disk.
    const bool written = writeAll(fd, memory.bytes()) && ::fsync(fd) == 0;
    // close() may overwrite errno, so the reason for a failed write or fsync is kept first.
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temp.c_str());
        return fail(error, cannot + std::strerror(written ? errno : writeErrno) + ".");
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temp.c_str());
        return fail(error, cannot + std::strerror(renameErrno) + ".");
    }
    return true;
}

bool readSelectionAreaFile(const std::string& path, PolygonArray& polygons, std::string* error)
{
    std::unique_ptr<FileStream> file = FileStream::open(path, FileStream::Mode::Read);
    if (!file)
        return fail(error,
                    "Cannot open the selection area file \"" + fileName(path) + "\": " + std::strerror(errno) + ".");
    try {
        Archive ar(*file, Archive::Mode::Load);
        PolygonArray read = readAreaPolygons(ar);
        // The record must use up the file; a single byte left over refuses it.
        if (const uint64_t extra = ar.remaining())
            throw ArchiveError("the file goes on for " + std::to_string(extra) + (extra == 1 ? " byte" : " bytes") +
                               " after the area's record");
        // Comes last, so polygons keeps its old content when anything above throws.
        polygons = std::move(read);
    } catch (const ArchiveError& e) {
        return fail(error,
                    "\"" + fileName(path) + "\" is not a selection area file that can be loaded: " + e.what() + ".");
    }
    return true;
}

bool loadSelectionAreaFile(CSelectionArea& area, const std::string& path, std::string* error)
{
    PolygonArray polygons;
    if (!readSelectionAreaFile(path, polygons, error))
        return false;
    area.SetLoadedPolygons(std::move(polygons));
    return true;
}

} // namespace qm
