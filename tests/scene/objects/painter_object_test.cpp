// The paint object: placement of new pixels, its records inside and
// outside project files, and the selection operations on a scene's area.
#include "scene/objects/painter_object.h"

#include "geometry/matrix3.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/matting_solver.h"
#include "platform/archive.h"
#include "scene/objects/chunked_inflate.h"
#include "scene/objects/painter_codec.h"
#include "scene/selection/selection_area.h"

#include "tests/support/archive_round_trip.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <tuple>

namespace {

using qm::Rect;

// A photo-like block: smooth colour with some noise, and a hidden part
// (alpha 0 with colour kept) that a record must not lose.
CPixelBuffer photo(int w, int h, uint32_t seed)
{
    CPixelBuffer b(Rect{0, 0, w, h});
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = x < w / 4 ? 0u : (x < w / 2 ? 0x80u : 0xFFu);
            b.Data()[y * w + x] = a << 24 | ((x * 3 + rng() % 4) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | (rng() & 0x0F);
        }
    return b;
}

std::vector<uint32_t> pixelsOf(const CPixelBuffer& b)
{
    return std::vector<uint32_t>(b.Data(), b.Data() + b.PixelCount());
}

std::vector<uint8_t> projectRecord(CPainterObject& p)
{
    return qm::test::storedBytes([&p](qm::Archive& ar) {
        ar.setProjectFile(true);
        p.Serialize(ar);
    });
}

void loadProjectRecord(CPainterObject& p, std::vector<uint8_t> bytes)
{
    qm::test::readBytes(std::move(bytes), [&p](qm::Archive& ar) {
        ar.setProjectFile(true);
        p.Serialize(ar);
        return 0;
    });
}

// Where the project record's pixel part starts: after the shared record.
size_t pixelPartOffset(CPainterObject& p)
{
    return qm::test::storedBytes([&p](qm::Archive& ar) { p.CGraphObject::Serialize(ar); }).size();
}

// A rectangular selection in canvas pixels.
void selectRect(CScene& scene, float l, float t, float r, float b)
{
    CPointFArray ring;
    ring.Add(CPointF(l, t));
    ring.Add(CPointF(r, t));
    ring.Add(CPointF(r, b));
    ring.Add(CPointF(l, b));
    scene.GetSelectionArea().SetFromPathArray({ring});
}

CPainterObject* addPainter(qm::test::TestScene& t, CPixelBuffer pixels)
{
    auto p = std::make_unique<CPainterObject>();
    p->CreateFromPixels(std::move(pixels));
    return static_cast<CPainterObject*>(t.add(std::move(p)));
}

} // namespace

TEST(PainterObject, CreateFromPixelsCentresTheBlock)
{
    CPainterObject p;
    CPixelBuffer block(Rect{0, 0, 5, 3});
    block.Fill(0xFF102030u);
    p.CreateFromPixels(std::move(block));
    EXPECT_EQ(p.GetPixelRect(), (Rect{-2, -1, 3, 2}));
    EXPECT_EQ(p.m_transform.m_position, CPointF(2.0f, 1.0f));
    EXPECT_EQ(p.GetKindName(), "Painter");
    EXPECT_EQ(p.GetDecorationSet().GetCount(), 0);
}

TEST(PainterObject, ProjectRecordRoundTripIsACheckedZlibStream)
{
    CPainterObject p;
    p.CreateFromPixels(photo(40, 30, 1));
    p.SetName("  sky  ");
    EXPECT_EQ(p.GetName(), "sky");
    const std::vector<uint8_t> bytes = projectRecord(p);

    // The stored length is the stream's, and zlib's own uncompress reads it.
    const size_t at = pixelPartOffset(p);
    int32_t flag, length;
    std::memcpy(&flag, bytes.data() + at + 16, 4);
    std::memcpy(&length, bytes.data() + at + 20, 4);
    EXPECT_EQ(flag, 1);
    EXPECT_LT(length, 40 * 30 * 4);
    std::vector<uint32_t> raw(40 * 30);
    uLongf rawLength = raw.size() * 4;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawLength, bytes.data() + at + 24,
                         static_cast<uLong>(length)),
              Z_OK);
    EXPECT_EQ(raw, pixelsOf(p.GetPixels()));

    CPainterObject q;
    loadProjectRecord(q, bytes);
    EXPECT_EQ(q.GetPixelRect(), p.GetPixelRect());
    EXPECT_EQ(pixelsOf(q.GetPixels()), pixelsOf(p.GetPixels()));
    EXPECT_EQ(q.GetName(), "sky");
    EXPECT_EQ(q.m_transform.m_position, p.m_transform.m_position);
}

TEST(PainterObject, BandsJoinIntoOneZlibStream)
{
    const CPixelBuffer px = photo(300, 200, 11);
    const auto* raw = reinterpret_cast<const uint8_t*>(px.Data());
    for (size_t band : {size_t(1000), size_t(4096), size_t(65536), size_t(1) << 20}) {
        const std::vector<uint8_t> stream = qm::deflatePainterPixels(raw, px.PixelCount() * 4, band);
        std::vector<uint8_t> back(px.PixelCount() * 4);
        uLongf n = back.size();
        ASSERT_EQ(uncompress(back.data(), &n, stream.data(), static_cast<uLong>(stream.size())), Z_OK) << band;
        EXPECT_EQ(n, back.size());
        EXPECT_EQ(std::memcmp(back.data(), raw, back.size()), 0) << band;
    }
}

TEST(PainterObject, BandEndsAreFoundWhereverTheyLie)
{
    // Our own stream: one start per band, so its bands inflate in parallel.
    const CPixelBuffer px = photo(300, 200, 12);
    const size_t size = px.PixelCount() * 4;
    const std::vector<uint8_t> stream =
        qm::deflatePainterPixels(reinterpret_cast<const uint8_t*>(px.Data()), size, 4096);
    const size_t bands = (size + 4095) / 4096;
    const std::vector<size_t> starts = qm::painterBandStarts(stream.data() + 2, stream.size() - 6, bands);
    ASSERT_EQ(starts.size(), bands);
    EXPECT_EQ(starts[0], 0u);
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));

    // Band ends at every place around the search's 32-byte steps, the first
    // and the last bytes included; one end too many or too few finds none.
    std::vector<uint8_t> data(300);
    std::mt19937 rng(3);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(64 + rng() % 128);
    const uint8_t end[4] = {0x00, 0x00, 0xFF, 0xFF};
    for (const size_t at : {size_t(0), size_t(1), size_t(29), size_t(30), size_t(31), size_t(32), size_t(33),
                            size_t(63), size_t(100), size_t(264), size_t(265), size_t(296)}) {
        SCOPED_TRACE(at);
        std::vector<uint8_t> one = data;
        std::memcpy(one.data() + at, end, sizeof end);
        EXPECT_EQ(qm::painterBandStarts(one.data(), one.size(), 2), (std::vector<size_t>{0, at + 4}));
        EXPECT_TRUE(qm::painterBandStarts(one.data(), one.size(), 3).empty());
        EXPECT_TRUE(qm::painterBandStarts(one.data(), one.size(), 1).empty());
    }
    std::vector<uint8_t> two = data;
    std::memcpy(two.data() + 31, end, sizeof end);
    std::memcpy(two.data() + 35, end, sizeof end);
    EXPECT_EQ(qm::painterBandStarts(two.data(), two.size(), 3), (std::vector<size_t>{0, 35, 39}));
}

TEST(PainterObject, LargePicturesInflateTheSameInBandsOrWhole)
{
    // Over two bands of pixels: our own streams inflate band by band on
    // several threads, zlib's single stream whole; damage is caught either
    // way.
    CPixelBuffer px = photo(1100, 700, 5);
    // Opaque red pixels are the bytes 00 00 FF FF that also end a band:
    // a run of noise holding them is stored as it is, and the band ends
    // must not be confused with them.
    std::mt19937 rng(9);
    for (size_t i = 0; i < 200000; ++i)
        px.Data()[i] = (rng() % 3 == 0) ? 0xFFFF0000u : rng();
    const size_t size = px.PixelCount() * 4;
    const auto* raw = reinterpret_cast<const uint8_t*>(px.Data());
    const std::vector<uint8_t> ours = qm::deflatePainterPixels(raw, size);
    uLongf zn = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> theirs(zn);
    ASSERT_EQ(compress2(theirs.data(), &zn, raw, static_cast<uLong>(size), 6), Z_OK);
    theirs.resize(zn);
    const CPixelBuffer smooth = photo(1100, 700, 6);
    const std::vector<uint8_t> smoothStream =
        qm::deflatePainterPixels(reinterpret_cast<const uint8_t*>(smooth.Data()), size);

    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* stream;
        const uint8_t* expected;
    };
    for (const Case& c : {Case{"ours with red runs", &ours, raw}, Case{"zlib's", &theirs, raw},
                          Case{"ours, smooth", &smoothStream, reinterpret_cast<const uint8_t*>(smooth.Data())}}) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out(size);
        std::string error;
        ASSERT_TRUE(qm::inflatePainterPixels(c.stream->data(), c.stream->size(), out.data(), size, error)) << error;
        EXPECT_EQ(std::memcmp(out.data(), c.expected, size), 0);
        // One byte changed in the middle of the stream, or the checksum.
        for (size_t at : {c.stream->size() / 2, c.stream->size() - 1}) {
            std::vector<uint8_t> bad = *c.stream;
            bad[at] ^= 0x10;
            EXPECT_FALSE(qm::inflatePainterPixels(bad.data(), bad.size(), out.data(), size, error)) << at;
        }
        // Cut short.
        EXPECT_FALSE(qm::inflatePainterPixels(c.stream->data(), c.stream->size() - 7, out.data(), size, error));
    }
}

namespace {

// zlib's stream of the bytes at a level, block size (memLevel: small ones
// make many short blocks) and strategy.
std::vector<uint8_t> zlibStream(const std::vector<uint8_t>& raw, int level, int memLevel, int strategy)
{
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, level, Z_DEFLATED, 15, memLevel, strategy), Z_OK);
    std::vector<uint8_t> out(deflateBound(&s, static_cast<uLong>(raw.size())));
    s.next_in = const_cast<Bytef*>(raw.data());
    s.avail_in = static_cast<uInt>(raw.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

uint32_t streamAdler(const std::vector<uint8_t>& stream)
{
    const uint8_t* t = stream.data() + stream.size() - 4;
    return uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3];
}

// Bytes whose matches reach back each given distance: a random run of that
// length, then the run again (so the match may overlap itself).
std::vector<uint8_t> bytesWithDistances(std::mt19937& rng)
{
    std::vector<size_t> distances;
    for (size_t d = 1; d <= 40; ++d)
        distances.push_back(d);
    for (size_t d : {64, 100, 255, 256, 257, 1000, 4096, 8191, 8193, 16384, 24577, 32767, 32768})
        distances.push_back(d);
    std::vector<uint8_t> out;
    for (size_t d : distances) {
        const size_t at = out.size();
        for (size_t i = 0; i < d; ++i)
            out.push_back(static_cast<uint8_t>(rng()));
        for (size_t i = 0; i < 300 + d % 7; ++i)
            out.push_back(out[at + i % d]);
        // A match of the longest length, 258, and more of it.
        out.insert(out.end(), 1000, static_cast<uint8_t>(d));
    }
    return out;
}

} // namespace

TEST(ChunkedInflate, SplitStreamsInflateToZlibsBytes)
{
    // Other writers' single streams split at block starts found near each
    // piece's share: every block kind, every distance (also reaching back
    // across a piece's start into bytes it cannot see), the longest
    // matches, stored runs of noise, all levels and strategies.
    std::mt19937 rng(17);
    const std::vector<uint8_t> distances = bytesWithDistances(rng);
    const CPixelBuffer px = photo(200, 150, 4);
    const auto* pixelBytes = reinterpret_cast<const uint8_t*>(px.Data());
    std::vector<uint8_t> mixed(pixelBytes, pixelBytes + px.PixelCount() * 4);
    for (size_t i = 0; i < 40000; ++i)
        mixed.push_back(static_cast<uint8_t>(rng()));
    mixed.insert(mixed.end(), distances.begin(), distances.end());

    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* raw;
        int level, memLevel, strategy;
        bool splits; // each piece's share holds a block start (else it may)
    };
    const Case cases[] = {
        {"distances, level 9, short blocks", &distances, 9, 1, Z_DEFAULT_STRATEGY, true},
        {"distances, level 9, few blocks", &distances, 9, 9, Z_DEFAULT_STRATEGY, false},
        {"distances, level 1", &distances, 1, 2, Z_DEFAULT_STRATEGY, true},
        {"mixed, level 6", &mixed, 6, 1, Z_DEFAULT_STRATEGY, true},
        {"mixed, level 9", &mixed, 9, 3, Z_DEFAULT_STRATEGY, true},
        {"mixed, filtered", &mixed, 9, 1, Z_FILTERED, true},
        {"mixed, Huffman only", &mixed, 9, 1, Z_HUFFMAN_ONLY, true},
        {"mixed, runs only", &mixed, 9, 1, Z_RLE, true},
        {"mixed, fixed codes", &mixed, 9, 1, Z_FIXED, false},
        {"mixed, stored", &mixed, 0, 1, Z_DEFAULT_STRATEGY, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> stream = zlibStream(*c.raw, c.level, c.memLevel, c.strategy);
        for (int pieces : {2, 3, 7}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces " + std::to_string(pieces));
            std::vector<uint8_t> out(c.raw->size(), 0xAB);
            uint32_t adler = 0;
            const bool ok =
                qm::inflateChunked(stream.data() + 2, stream.size() - 6, out.data(), out.size(), pieces, 3, adler);
            if (c.splits) {
                EXPECT_TRUE(ok);
            }
            if (ok) {
                EXPECT_TRUE(out == *c.raw);
                EXPECT_EQ(adler, streamAdler(stream));
            }
        }
    }
}

TEST(ChunkedInflate, DamagedOrCutStreamsNeverPassForTheirBytes)
{
    // Any bit flipped or the stream cut anywhere: refused, or (where the
    // flip only touched padding) the very bytes; never other bytes with the
    // stream's checksum, and never a read or write outside the buffers
    // (the sanitizer build watches that).
    std::mt19937 rng(23);
    const std::vector<uint8_t> raw = bytesWithDistances(rng);
    const std::vector<uint8_t> stream = zlibStream(raw, 9, 1, Z_DEFAULT_STRATEGY);
    const size_t dataSize = stream.size() - 6;
    std::vector<uint8_t> out(raw.size());
    const auto check = [&](const std::vector<uint8_t>& data, size_t outSize) {
        uint32_t adler = 0;
        if (qm::inflateChunked(data.data(), data.size(), out.data(), outSize, 4, 2, adler) &&
            adler == streamAdler(stream)) {
            EXPECT_TRUE(outSize == raw.size() && std::equal(raw.begin(), raw.end(), out.begin()));
        }
    };
    const std::vector<uint8_t> data(stream.begin() + 2, stream.end() - 4);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> bad = data;
        const size_t at = rng() % dataSize;
        SCOPED_TRACE(at);
        bad[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
        check(bad, raw.size());
    }
    for (size_t cut = 0; cut < dataSize; cut += 1 + dataSize / 97) {
        SCOPED_TRACE(cut);
        check(std::vector<uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cut)), raw.size());
    }
    // Output sizes one short or one long, and none.
    uint32_t adler = 0;
    EXPECT_FALSE(qm::inflateChunked(data.data(), data.size(), out.data(), raw.size() - 1, 4, 2, adler));
    out.resize(raw.size() + 1);
    EXPECT_FALSE(qm::inflateChunked(data.data(), data.size(), out.data(), raw.size() + 1, 4, 2, adler));
    EXPECT_FALSE(qm::inflateChunked(data.data(), data.size(), out.data(), 0, 4, 2, adler));
    EXPECT_FALSE(qm::inflateChunked(data.data(), 0, out.data(), raw.size(), 4, 2, adler));
}

TEST(ChunkedInflate, OlderFilesLargePixelsInflateInPieces)
{
    // A zlib level-9 record as older files hold it, large enough to be
    // split: the same pixels as zlib's, and damage is still named.
    const CPixelBuffer px = photo(1300, 1000, 8);
    const size_t size = px.PixelCount() * 4;
    const auto* raw = reinterpret_cast<const uint8_t*>(px.Data());
    const std::vector<uint8_t> stream = zlibStream(std::vector<uint8_t>(raw, raw + size), 9, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(size);
    uint32_t adler = 0;
    ASSERT_TRUE(qm::inflateChunked(stream.data() + 2, stream.size() - 6, out.data(), size, 8, 4, adler));
    EXPECT_EQ(adler, streamAdler(stream));
    EXPECT_EQ(std::memcmp(out.data(), raw, size), 0);
    std::fill(out.begin(), out.end(), 0);
    std::string error;
    ASSERT_TRUE(qm::inflatePainterPixels(stream.data(), stream.size(), out.data(), size, error)) << error;
    EXPECT_EQ(std::memcmp(out.data(), raw, size), 0);
    std::vector<uint8_t> bad = stream;
    bad[bad.size() * 2 / 3] ^= 0x04;
    EXPECT_FALSE(qm::inflatePainterPixels(bad.data(), bad.size(), out.data(), size, error));
    EXPECT_EQ(error, "paint object: the stored pixels are damaged");
}

TEST(PainterObject, DamagedOrOversizedRecordsAreRefusedAndChangeNothing)
{
    CPainterObject p;
    p.CreateFromPixels(photo(20, 10, 2));
    const std::vector<uint8_t> good = projectRecord(p);
    const size_t at = pixelPartOffset(p);

    CPainterObject target;
    target.CreateFromPixels(photo(3, 3, 3));
    target.m_transform.m_position = CPointF(7.0f, 8.0f);
    const std::vector<uint32_t> before = pixelsOf(target.GetPixels());

    std::vector<uint8_t> corrupt = good;
    corrupt[at + 24 + 10] ^= 0x5A;
    corrupt[at + 24 + 11] ^= 0xA5;
    std::vector<uint8_t> shortStream = good;
    // The rectangle claims one more row than the stream holds.
    int32_t bottom;
    std::memcpy(&bottom, shortStream.data() + at + 12, 4);
    ++bottom;
    std::memcpy(shortStream.data() + at + 12, &bottom, 4);
    std::vector<uint8_t> huge = good;
    const int32_t side = 1 << 20;
    std::memcpy(huge.data() + at + 8, &side, 4);
    std::memcpy(huge.data() + at + 12, &side, 4);

    // Within the program's limits, but far more pixels than a stream this
    // short can hold: refused before a gigabyte is allocated for them.
    std::vector<uint8_t> large = good;
    const int32_t largeSide = 16000;
    std::memcpy(large.data() + at + 8, &largeSide, 4);
    std::memcpy(large.data() + at + 12, &largeSide, 4);

    for (const auto* bytes : {&corrupt, &shortStream, &huge, &large}) {
        try {
            loadProjectRecord(target, *bytes);
            ADD_FAILURE() << "a damaged record was read";
        } catch (const qm::ArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find("paint object"), std::string::npos) << e.what();
        }
        EXPECT_EQ(pixelsOf(target.GetPixels()), before);
        EXPECT_EQ(target.m_transform.m_position, CPointF(7.0f, 8.0f));
    }
    EXPECT_NE(std::string(qm::ArchiveError("x").what()), "");
}

TEST(PainterObject, ShortRawRecordIsRefusedBeforeItsPixelsAreAllocated)
{
    // A raw record (clipboard, undo) whose rectangle claims 16000 x 16000
    // pixels but holds a few hundred bytes: refused without reserving the
    // gigabyte first. The address space is capped below that where no
    // sanitizer needs its own.
    CPainterObject p;
    p.CreateFromPixels(photo(8, 8, 1));
    std::vector<uint8_t> record = qm::test::storeRecord(p);
    const size_t at = pixelPartOffset(p);
    const int32_t side = 16000;
    std::memcpy(record.data() + at + 8, &side, 4);
    std::memcpy(record.data() + at + 12, &side, 4);
    record.resize(std::min<size_t>(record.size(), 476));

    CPainterObject target;
    target.CreateFromPixels(photo(3, 3, 3));
    const std::vector<uint32_t> before = pixelsOf(target.GetPixels());
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
#if !defined(__SANITIZE_ADDRESS__)
    long pages = 0;
    {
        std::ifstream statm("/proc/self/statm");
        statm >> pages;
    }
    rlimit capped = old;
    capped.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t(512) << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
#endif
    bool refused = false;
    try {
        qm::test::loadRecord(target, record);
    } catch (const qm::ArchiveError&) {
        refused = true;
    } catch (const std::bad_alloc&) {
    }
    ASSERT_EQ(setrlimit(RLIMIT_AS, &old), 0);
    EXPECT_TRUE(refused) << "the pixels were allocated before the record was checked";
    EXPECT_EQ(pixelsOf(target.GetPixels()), before);
}

TEST(PainterObject, FailedReadInAPictureLeavesKindAndModifiedFlagAsTheyWere)
{
    // The kind name is damaged ("Pamnter") and the record fails later, in
    // its pixels: the object keeps its kind and record, and the picture is
    // not marked modified.
    qm::test::TestScene t;
    CPainterObject* p = addPainter(t, photo(10, 6, 4));
    std::vector<uint8_t> record = qm::test::storeRecord(*p);
    ASSERT_EQ(record[1], 'P');
    record[3] = 'm';
    // Erased, not resized: the compiler of the sanitizer build cannot tell
    // the record is longer than 40 bytes and warned of a resize that grows.
    record.erase(record.end() - 40, record.end());
    CPainterObject* target = addPainter(t, photo(4, 4, 5));
    const std::vector<uint8_t> targetBefore = qm::test::recordBytes(*target);
    t.scene().SetModified(0);
    const int calls = t.m_documentCalls;
    EXPECT_THROW(qm::test::loadRecord(*target, record), qm::ArchiveError);
    EXPECT_EQ(target->m_kind, "Painter");
    EXPECT_EQ(qm::test::recordBytes(*target), targetBefore);
    EXPECT_EQ(t.scene().IsModified(), 0);
    EXPECT_EQ(t.m_documentCalls, calls);
}

TEST(PainterObject, RawRecordCarriesTheFloatingPieceAndTheSelection)
{
    qm::test::TestScene t;
    CPainterObject* source = addPainter(t, photo(30, 20, 4));
    CPainterObject* target = addPainter(t, photo(30, 20, 5));
    selectRect(t.scene(), 5, 5, 15, 12);
    ASSERT_EQ(target->LiftFloatingPiece(source), 1);
    target->ComposeFloatingPiece();
    const std::vector<uint8_t> bytes = qm::test::storeRecord(*target);

    selectRect(t.scene(), 0, 0, 3, 3);
    auto copy = std::make_unique<CPainterObject>();
    CPainterObject* loaded = static_cast<CPainterObject*>(t.add(std::move(copy)));
    qm::test::loadRecord(*loaded, bytes);
    ASSERT_TRUE(loaded->HasFloatingPiece());
    EXPECT_EQ(pixelsOf(*loaded->GetFloatingPixels()), pixelsOf(*target->GetFloatingPixels()));
    EXPECT_EQ(pixelsOf(*loaded->GetUnderlay()), pixelsOf(*target->GetUnderlay()));
    EXPECT_EQ(pixelsOf(loaded->GetPixels()), pixelsOf(target->GetPixels()));
    // The stored selection replaced the scene's.
    EXPECT_EQ(t.scene().GetSelectionArea().GetScreenBounds(), (Rect{3, 3, 17, 14}));
}

TEST(PainterObject, TrimKeepsTheSelectedPartInPlace)
{
    qm::test::TestScene t;
    CPixelBuffer px = photo(40, 30, 6);
    CPainterObject* p = addPainter(t, px);
    const std::vector<uint32_t> whole = pixelsOf(p->GetPixels());
    p->Trim(); // no selection: nothing
    EXPECT_EQ(p->GetPixelRect(), (Rect{-20, -15, 20, 15}));
    selectRect(t.scene(), 100, 100, 120, 120); // misses the object: nothing
    p->Trim();
    EXPECT_EQ(p->GetPixelRect(), (Rect{-20, -15, 20, 15}));

    selectRect(t.scene(), 30, 10, 38, 20); // canvas; the object covers (0, 0, 40, 30)
    p->Trim();
    EXPECT_EQ(p->GetPixelRect(), (Rect{10, -5, 18, 5}));
    EXPECT_EQ(p->m_transform.m_position, CPointF(20.0f, 15.0f));
    // A hard selection's byte is 255: alpha x 255 / 256.
    const uint32_t src = whole[10 * 40 + 30];
    const uint32_t expected = (((src >> 24) * 255) >> 8) << 24 | (src & 0xFFFFFFu);
    EXPECT_EQ(p->GetPixels().Data()[0], expected);
    EXPECT_FALSE(p->HasFloatingPiece());
    // One undo step brings the whole object back.
    ASSERT_TRUE(t.undo().Undo());
    auto* back = static_cast<CPainterObject*>(t.scene().GetObjectAt(0));
    EXPECT_EQ(back->GetPixelRect(), (Rect{-20, -15, 20, 15}));
    EXPECT_EQ(pixelsOf(back->GetPixels()), whole);
}

TEST(PainterObject, FloatingPieceMovesAndPutsDown)
{
    qm::test::TestScene t;
    CPixelBuffer px(Rect{0, 0, 20, 20});
    px.Fill(0xFF0000FFu);
    for (int y = 5; y < 10; ++y)
        for (int x = 5; x < 10; ++x)
            px.Data()[y * 20 + x] = 0xFFFF0000u;
    CPainterObject* p = addPainter(t, std::move(px));
    selectRect(t.scene(), 5, 5, 10, 10);
    ASSERT_EQ(p->LiftFloatingPiece(nullptr), 1);
    EXPECT_EQ(p->GetFloatingPixels()->m_rect, (Rect{-5, -5, 0, 0}));
    p->MoveFloatingPiece(6, 0);
    p->PutDownFloatingPiece();
    const uint32_t* d = p->GetPixels().Data();
    // The hole is transparent; the moved piece is red over blue (its alpha
    // is 255 x 255 / 256: the colour moves almost all the way).
    EXPECT_EQ(d[7 * 20 + 7], 0u);
    EXPECT_EQ(d[7 * 20 + 13] & 0x00FF0000u, 0x00FD0000u);
    EXPECT_EQ(d[7 * 20 + 2], 0xFF0000FFu);
}

TEST(PainterObject, UntransformedMeansExactScaleAndTinyRotation)
{
    CPainterObject p;
    p.m_transform.m_rotation = 0.00005f;
    EXPECT_TRUE(p.IsUntransformed());
    p.m_transform.m_rotation = 0.0f;
    p.m_transform.m_scale = CPointF(1.0f, 1.0001f);
    EXPECT_FALSE(p.IsUntransformed());
}

TEST(PainterObject, RunMattingTakesCanvasOutlinesThroughItsPlacement)
{
    // A red disc on blue in an 80 x 80 paint object that is scaled, turned
    // about a moved rotation centre and placed away from the origin.
    CPixelBuffer pixels(Rect{0, 0, 80, 80});
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            pixels.Data()[y * 80 + x] = std::hypot(x - 40.0, y - 40.0) < 16.0 ? 0xFFFF0000u : 0xFF0000FFu;
    CPainterObject painter;
    painter.CreateFromPixels(pixels);
    painter.m_transform.m_position = CPointF(300.0f, 200.0f);
    painter.m_transform.m_offset = CPointF(7.0f, -5.0f);
    painter.m_transform.m_rotation = 30.0f;
    painter.m_transform.m_scale = CPointF(1.5f, 0.8f);

    // The outlines in the pixels' own coordinates, and the same points (at
    // pixel centres) on the canvas.
    qm::IntPolygon inner, outer;
    CPointFArray innerOnCanvas, outerOnCanvas;
    CMatrix3 toCanvas;
    toCanvas.SetIdentity();
    painter.m_transform.GetMatrix(toCanvas);
    const Rect rect = painter.GetPixelRect();
    for (int i = 0; i < 48; ++i) {
        const double a = 2.0 * M_PI * i / 48;
        for (auto [radius, polygon, onCanvas] :
             {std::tuple{10.0, &inner, &innerOnCanvas}, std::tuple{27.0, &outer, &outerOnCanvas}}) {
            const qm::Point p{int(40 + radius * std::cos(a)), int(40 + radius * std::sin(a))};
            polygon->push_back(p);
            onCanvas->Add(toCanvas.Apply(CPointF(p.x + rect.left + 0.5f, p.y + rect.top + 0.5f)));
        }
    }
    CPixelBuffer expected = painter.GetPixels();
    SolveMatting(inner, outer, expected);

    painter.m_changed = 0;
    const qm::MattingReport report = painter.RunMatting(innerOnCanvas, outerOnCanvas, qm::MattingOptions{});
    EXPECT_EQ(report.rowsDone, 80);
    EXPECT_EQ(pixelsOf(painter.GetPixels()), pixelsOf(expected));
    EXPECT_EQ(painter.m_changed, 1);
    // The disc's middle stays, the corners go.
    EXPECT_EQ(painter.GetPixels().Data()[40 * 80 + 40] >> 24, 254u);
    EXPECT_EQ(painter.GetPixels().Data()[0] >> 24, 0u);
}
