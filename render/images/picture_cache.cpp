/*
 * Keeps decoded pictures in a fixed number of entries, matched by path and last-write time, so a
 * changed file no longer matches its old entry. Store copies pixels in, FetchAndWatch copies them
 * out and ViewAndWatch lends a pointer to them; the last two also ask for the file to be watched.
 * GetPictureCache hands out the one shared instance.
 */
#include "render/images/picture_cache.h"

#include "platform/file_bytes.h"
#include "platform/file_watcher.h"

#include <algorithm>

int CPictureCache::Find(const std::string& path) const
{
    int64_t now = 0;
    // A file whose time cannot be read, such as a deleted one, counts as not cached even if an
    // entry still holds its picture.
    if (!qm::fileModifiedTime(path, now))
        return -1;
    for (int i = 0; i < kEntryCount; ++i) {
        const Entry& entry = m_entries[static_cast<size_t>(i)];
        if (!entry.path.empty() && entry.path == path && entry.fileTime == now)
            return i;
    }
    return -1;
}

int CPictureCache::Lookup(const std::string& path, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    int index = Find(path);
    if (index < 0)
        return 0;
    const qm::Rect& rect = m_entries[static_cast<size_t>(index)].rect;
    left = rect.left;
    top = rect.top;
    right = rect.right;
    bottom = rect.bottom;
    return 1;
}

int CPictureCache::FetchAndWatch(const std::string& path, uint32_t* target, int32_t width, int32_t height)
{
    WatchFile(path, qm::GetFileWatchMainWindow(), 0);
    int index = Find(path);
    if (index < 0 || !target)
        return 0;
    const Entry& entry = m_entries[static_cast<size_t>(index)];
    // The caller sized its buffer by an earlier query; the entry may have
    // been replaced since.
    if (entry.rect.width() != width || entry.rect.height() != height || !entry.pixels)
        return 0;
    std::copy_n(entry.pixels.get(), static_cast<size_t>(width) * static_cast<size_t>(height), target);
    return 1;
}

const uint32_t* CPictureCache::ViewAndWatch(const std::string& path, int32_t& width, int32_t& height)
{
    // The returned pointer belongs to the entry: a Store that reuses the entry, or clear, frees
    // the pixels. Callers should use it at once and not keep it. On nullptr, width and height are
    // left unchanged.
    WatchFile(path, qm::GetFileWatchMainWindow(), 0);
    const int index = Find(path);
    if (index < 0)
        return nullptr;
    const Entry& entry = m_entries[static_cast<size_t>(index)];
    if (!entry.pixels)
        return nullptr;
    width = entry.rect.width();
    height = entry.rect.height();
    return entry.pixels.get();
}

void CPictureCache::Store(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height)
{
    if (path.empty() || !pixels || width <= 0 || height <= 0)
        return;
    // The first empty entry is taken; once none is left, entry 0 is replaced each time and the
    // others stay until clear.
    auto freeEntry = std::find_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.path.empty(); });
    Entry& entry = freeEntry != m_entries.end() ? *freeEntry : m_entries[0];
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    entry.pixels.reset(); // the old picture goes before the new one is allocated
    // The array is left uninitialised because the copy on the next line writes all count pixels.
    entry.pixels = std::make_unique_for_overwrite<uint32_t[]>(count);
    std::copy_n(pixels, count, entry.pixels.get());
    entry.path = path;
    entry.rect = qm::Rect{0, 0, width, height};
    qm::fileModifiedTime(path, entry.fileTime); // left as it was when the status cannot be read
}

const std::string& CPictureCache::entryPath(int index) const
{
    static const std::string none;
    if (index < 0 || index >= kEntryCount)
        return none;
    return m_entries[static_cast<size_t>(index)].path;
}

void CPictureCache::clear()
{
    for (Entry& entry : m_entries)
        entry = Entry();
}

CPictureCache& GetPictureCache()
{
    static CPictureCache cache;
    return cache;
}
