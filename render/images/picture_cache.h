#pragma once
// The last few decoded pictures, kept so that textures, patterns and brush
// images that many objects share are decoded once. An entry is valid while
// its file keeps the modification time it had when it was decoded. Every
// picture served from here is handed to the file watcher, so an edited
// texture file is noticed while the program runs.
//
// UI thread only: the cache has no lock.

#include "platform/int_geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CPictureCache
{
public:
    static constexpr int kEntryCount = 5;

    // Index of the entry whose path equals the argument byte for byte and
    // whose file time equals the file's present one; -1 when none does or
    // the file's status cannot be read.
    int Find(const std::string& path) const;
    // 1 and the entry's rect (0, 0, width, height), or 0.
    int Lookup(const std::string& path, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
    // Registers the path with the file watcher for the main window, then
    // copies the cached picture into target when it is cached at exactly
    // width x height: 1, else 0.
    int FetchAndWatch(const std::string& path, uint32_t* target, int32_t width, int32_t height);
    // Registers the path with the file watcher as FetchAndWatch does and
    // returns the cached picture itself (its size in width and height), or
    // null when it is not cached. The pixels stay valid until the next
    // Store or clear: callers read them at once and keep no pointer.
    const uint32_t* ViewAndWatch(const std::string& path, int32_t& width, int32_t& height);
    // Keeps a copy of the picture in the first free entry, or in entry 0
    // when all are in use. An older entry of the same path stays until it is
    // overwritten.
    void Store(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height);

    // The path held by an entry ("" for a free one or an index out of range).
    const std::string& entryPath(int index) const;
    // Frees every entry.
    void clear();

private:
    struct Entry
    {
        int64_t fileTime = 0; // nanoseconds since the epoch
        qm::Rect rect;
        std::string path;
        std::unique_ptr<uint32_t[]> pixels;
    };

    std::array<Entry, kEntryCount> m_entries;
};

// The process-wide cache, made on first use.
CPictureCache& GetPictureCache();
