#include "render/images/picture_cache.h"

#include "geometry/raster/pixel_buffer.h"
#include "platform/file_watcher.h"
#include "render/images/image_file.h"
#include "render/images/tga_codec.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using qm::test::TempDir;
using Pixels = std::vector<uint32_t>;

// Sets the file's modification time to a fixed second: the file system's
// clock is too coarse to tell quick rewrites apart.
void setModified(const std::string& path, time_t seconds)
{
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class PictureCache : public testing::Test
{
protected:
    void SetUp() override
    {
        EnableFileWatch(); // pictures are kept only while watching is on
        GetPictureCache().clear();
    }
    void TearDown() override
    {
        StopFileWatcher();
        GetPictureCache().clear();
    }

    // A w x 1 picture filled with the value, written as TGA.
    std::string writePicture(const std::string& name, int w, uint32_t value, time_t modified = 1000000)
    {
        const std::string path = m_dir.file(name);
        Pixels p(size_t(w), value);
        EXPECT_EQ(WriteTga(path, 0, 0, w, 1, p.data()), 1);
        setModified(path, modified);
        return path;
    }

    // Reads the picture the way every caller does.
    Pixels read(const std::string& path)
    {
        CImageFile file;
        file.Open(path);
        int32_t x, y, w = 0, h = 0;
        if (!file.GetInfo(x, y, w, h))
            return {};
        Pixels p(size_t(w * h));
        if (!file.ReadPixels(p.data(), w, h))
            return {};
        file.Close();
        return p;
    }

    TempDir m_dir;
};

} // namespace

TEST_F(PictureCache, SixthPictureReplacesTheFirstEntry)
{
    CPictureCache& cache = GetPictureCache();
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i)
        paths.push_back(writePicture(std::string("p") + std::to_string(i) + ".tga", i + 1, 0xFF000000u + uint32_t(i)));
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(read(paths[size_t(i)]).size(), size_t(i + 1));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cache.entryPath(i), paths[size_t(i)]);

    read(paths[5]);
    EXPECT_EQ(cache.entryPath(0), paths[5]);
    EXPECT_EQ(cache.Find(paths[0]), -1);
    EXPECT_EQ(cache.Find(paths[5]), 0);
    EXPECT_EQ(cache.Find(paths[1]), 1);

    read(paths[6]);
    EXPECT_EQ(cache.entryPath(0), paths[6]) << "every further picture goes to entry 0 too";
    EXPECT_EQ(cache.entryPath(1), paths[1]);
}

TEST_F(PictureCache, CachedPictureIsServedWhileItsFileKeepsItsTime)
{
    CPictureCache& cache = GetPictureCache();
    const std::string path = writePicture("a.tga", 3, 0xFF112233u);
    ASSERT_EQ(read(path), Pixels(3, 0xFF112233u));
    ASSERT_EQ(cache.Find(path), 0);

    // New content under the old time: still the cached picture.
    writePicture("a.tga", 3, 0xFF445566u);
    EXPECT_EQ(read(path), Pixels(3, 0xFF112233u));
    int32_t l, t, r, b;
    ASSERT_EQ(cache.Lookup(path, l, t, r, b), 1);
    EXPECT_EQ((std::vector<int32_t>{l, t, r, b}), (std::vector<int32_t>{0, 0, 3, 1}));
    EXPECT_EQ(cache.Find(path + "x"), -1);
    EXPECT_EQ(cache.Lookup(m_dir.file("A.tga"), l, t, r, b), 0) << "paths compare byte for byte";
}

TEST_F(PictureCache, TouchedFileMissesAndIsDecodedAgain)
{
    CPictureCache& cache = GetPictureCache();
    const std::string path = writePicture("a.tga", 3, 0xFF112233u);
    ASSERT_EQ(read(path), Pixels(3, 0xFF112233u));

    writePicture("a.tga", 3, 0xFF445566u, 2000000);
    EXPECT_EQ(cache.Find(path), -1);
    EXPECT_EQ(read(path), Pixels(3, 0xFF445566u));
    // Stored in the first free entry; the stale entry stays in its slot.
    EXPECT_EQ(cache.Find(path), 1);
    EXPECT_EQ(cache.entryPath(0), path);
}

TEST_F(PictureCache, FetchChecksTheCallersSize)
{
    CPictureCache& cache = GetPictureCache();
    const std::string path = writePicture("a.tga", 4, 0xFF0000FFu);
    const Pixels picture(4, 0xFF0000FFu);
    cache.Store(path, picture.data(), 4, 1);
    Pixels small(2, 7);
    EXPECT_EQ(cache.FetchAndWatch(path, small.data(), 2, 1), 0);
    EXPECT_EQ(small, Pixels(2, 7));
    Pixels right(4, 7);
    EXPECT_EQ(cache.FetchAndWatch(path, right.data(), 4, 1), 1);
    EXPECT_EQ(right, picture);
    EXPECT_TRUE(qm::IsFileWatcherRunning()) << "a picture served from the cache is watched";
}

TEST_F(PictureCache, NothingIsKeptWithoutAFileStatus)
{
    CPictureCache& cache = GetPictureCache();
    const Pixels picture(2, 1);
    cache.Store(m_dir.file("never-written.tga"), picture.data(), 2, 1);
    EXPECT_EQ(cache.Find(m_dir.file("never-written.tga")), -1);
    cache.Store("", picture.data(), 2, 1);
    EXPECT_EQ(cache.entryPath(1), "");
}

// A picture read whole for a paint object of its own, or scaled for a
// preview, is nobody else's: it is not kept. A picture already kept serves
// both.
TEST_F(PictureCache, PicturesForPaintObjectsAndPreviewsAreNotKept)
{
    CPictureCache& cache = GetPictureCache();
    const std::string path = writePicture("a.tga", 3, 0xFF112233u);
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "paint object");
        CImageFile file;
        ASSERT_EQ(file.Open(path), 1);
        CPixelBuffer pixels;
        Pixels scaled(3, 0);
        ASSERT_EQ(preview ? file.ReadScaled(scaled.data(), 3, 1) : file.ReadPicture(pixels), 1);
        EXPECT_EQ(cache.Find(path), -1);
    }
    ASSERT_EQ(read(path), Pixels(3, 0xFF112233u));
    ASSERT_EQ(cache.Find(path), 0);
    // Changed under the old time, the file is still served from the cache.
    writePicture("a.tga", 3, 0xFF445566u);
    CImageFile file;
    ASSERT_EQ(file.Open(path), 1);
    CPixelBuffer pixels;
    ASSERT_EQ(file.ReadPicture(pixels), 1);
    EXPECT_EQ(Pixels(pixels.Data(), pixels.Data() + 3), Pixels(3, 0xFF112233u));
    Pixels scaled(1, 0);
    ASSERT_EQ(file.ReadScaled(scaled.data(), 1, 1), 1);
    EXPECT_EQ(scaled, Pixels(1, 0xFF112233u));
}
