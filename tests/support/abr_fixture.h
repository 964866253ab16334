#pragma once
// Photoshop brush files (".ABR") made in memory for tests, benchmarks and
// demos: versions 1 and 2 with computed and sampled records, version 6
// (sub-versions 1 and 2), tips raw or run-length coded, and the offsets of
// the fields a test damages. Header-only; big-endian as the files are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qm::test {

struct AbrTipSpec
{
    int width = 8;
    int height = 6;
    bool runLength = false;
    // Picks the tip's pattern (tipPixels).
    uint8_t seed = 1;
    // Version 1 and 2 only: a computed brush (no tip) instead.
    bool computed = false;
    // Unused bytes at the end of the record, inside its length.
    int slack = 0;
    // The tip's bytes (width x height); empty: tipPixels' pattern.
    std::vector<uint8_t> pixels = {};
};

// Where the parts of one record start in the file.
struct AbrRecordMarks
{
    size_t start = 0;       // the record's type (v1/2) or length (v6)
    size_t nameLength = 0;  // v2 sampled: the name's length
    size_t identifier = 0;  // v6: the identifier's length
    size_t rectangle = 0;   // top, left, bottom, right
    size_t rowCounts = 0;   // run-length tips: the first row byte count
    size_t end = 0;         // one past the record (with its padding)
};

struct AbrFile
{
    std::vector<uint8_t> bytes;
    std::vector<AbrRecordMarks> records;
    size_t sectionLength = 0; // v6: the samples section's length field
};

// A tip with some structure: runs of equal bytes (so run-length coding
// pays) beside a gradient.
inline std::vector<uint8_t> tipPixels(int width, int height, uint8_t seed)
{
    std::vector<uint8_t> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(x < width / 3 ? seed * 17 : (x * 7 + y * 3 + seed) & 0xFF);
    return out;
}

class AbrWriter
{
public:
    std::vector<uint8_t> bytes;

    size_t pos() const { return bytes.size(); }
    void u8(int v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void be16(int v)
    {
        u8((v >> 8) & 0xFF);
        u8(v & 0xFF);
    }
    void be32(int64_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            u8(static_cast<int>((v >> s) & 0xFF));
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void raw(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
    void setBe32(size_t at, int64_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>((v >> (24 - 8 * i)) & 0xFF);
    }
    void setBe16(size_t at, int v)
    {
        bytes[at] = static_cast<uint8_t>((v >> 8) & 0xFF);
        bytes[at + 1] = static_cast<uint8_t>(v & 0xFF);
    }

    // Rectangle, depth 8, compression and pixels.
    void tip(const AbrTipSpec& t, AbrRecordMarks& marks)
    {
        marks.rectangle = pos();
        be32(0);
        be32(0);
        be32(t.height);
        be32(t.width);
        be16(8);
        u8(t.runLength ? 1 : 0);
        const std::vector<uint8_t> pixels = t.pixels.empty() ? tipPixels(t.width, t.height, t.seed) : t.pixels;
        if (!t.runLength) {
            raw(pixels);
            return;
        }
        std::vector<std::vector<uint8_t>> rows;
        for (int y = 0; y < t.height; ++y)
            rows.push_back(packRow(pixels.data() + static_cast<size_t>(y) * t.width, t.width));
        marks.rowCounts = pos();
        for (const auto& row : rows)
            be16(static_cast<int>(row.size()));
        for (const auto& row : rows)
            raw(row);
    }

    // One row in the files' run-length code: repeats of 2..128 as
    // (257 - n, byte), literals of 1..128 as (n - 1, bytes).
    static std::vector<uint8_t> packRow(const uint8_t* p, int n)
    {
        std::vector<uint8_t> out;
        int i = 0;
        while (i < n) {
            int run = 1;
            while (i + run < n && run < 128 && p[i + run] == p[i])
                ++run;
            if (run >= 2) {
                out.push_back(static_cast<uint8_t>(257 - run));
                out.push_back(p[i]);
                i += run;
                continue;
            }
            int lit = 1;
            while (i + lit < n && lit < 128 && !(i + lit + 1 < n && p[i + lit] == p[i + lit + 1]))
                ++lit;
            out.push_back(static_cast<uint8_t>(lit - 1));
            out.insert(out.end(), p + i, p + i + lit);
            i += lit;
        }
        return out;
    }
};

// Version 1 or 2: a count, then typed records (1 computed, 2 sampled).
inline AbrFile makeAbrV12(int version, const std::vector<AbrTipSpec>& tips)
{
    AbrWriter w;
    AbrFile file;
    w.be16(version);
    w.be16(static_cast<int>(tips.size()));
    for (const AbrTipSpec& t : tips) {
        AbrRecordMarks marks;
        marks.start = w.pos();
        w.be16(t.computed ? 1 : 2);
        const size_t sizeAt = w.pos();
        w.be32(0);
        const size_t body = w.pos();
        if (t.computed) {
            w.zeros(14); // misc, spacing, diameter, roundness, angle, hardness
        } else {
            w.be32(0);  // misc
            w.be16(25); // spacing
            if (version == 2) {
                const std::u16string name = u"Tip";
                marks.nameLength = w.pos();
                w.be32(static_cast<int64_t>(name.size()));
                for (char16_t c : name)
                    w.be16(c);
            }
            w.u8(1);     // anti-alias
            w.zeros(8);  // short bounds
            w.tip(t, marks);
        }
        w.zeros(static_cast<size_t>(t.slack));
        w.setBe32(sizeAt, static_cast<int64_t>(w.pos() - body));
        marks.end = w.pos();
        file.records.push_back(marks);
    }
    file.bytes = std::move(w.bytes);
    return file;
}

// Version 6: the samples section with one record per tip.
inline AbrFile makeAbrV6(int subVersion, const std::vector<AbrTipSpec>& tips)
{
    AbrWriter w;
    AbrFile file;
    w.be16(6);
    w.be16(subVersion);
    for (char c : std::string("8BIMsamp"))
        w.u8(c);
    file.sectionLength = w.pos();
    w.be32(0);
    const size_t sectionStart = w.pos();
    const std::string identifier = "$9d5ea2a4-1c36-11d9-8d55-f1b3b3a6c2d1";
    for (const AbrTipSpec& t : tips) {
        AbrRecordMarks marks;
        marks.start = w.pos();
        w.be32(0);
        const size_t body = w.pos();
        marks.identifier = w.pos();
        // The identifier's length in base 128, lowest group first.
        size_t k = identifier.size();
        do {
            const int group = static_cast<int>(k & 0x7F);
            k >>= 7;
            w.u8(group | (k ? 0x80 : 0));
        } while (k);
        for (char c : identifier)
            w.u8(c);
        w.zeros(subVersion == 1 ? 10 : 264);
        w.tip(t, marks);
        if (subVersion == 2)
            w.zeros(8);
        w.zeros(static_cast<size_t>(t.slack));
        const size_t length = w.pos() - body;
        w.setBe32(marks.start, static_cast<int64_t>(length));
        w.zeros((4 - length % 4) % 4);
        marks.end = w.pos();
        file.records.push_back(marks);
    }
    w.setBe32(file.sectionLength, static_cast<int64_t>(w.pos() - sectionStart));
    file.bytes = std::move(w.bytes);
    return file;
}

} // namespace qm::test
