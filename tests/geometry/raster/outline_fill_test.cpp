#include "geometry/matrix3.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/outline_polygon.h"
#include "geometry/raster/outline_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <list>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- A plain reading of the fill: linked row lists, interval lists per cell,
// cells marked one by one. The fast fill must give the same bytes. ----------

enum class Kind
{
    Coverage,
    Weighted,
    Pixels
};

constexpr int kKernel[16][16] = {
    {0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0}, {0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0},
    {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}, {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0},
    {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}, {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2},
    {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}, {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2},
    {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}, {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2},
    {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}, {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2},
    {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}, {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0},
    {0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0}, {0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0},
};

int kernelAt(int r, int c)
{
    return r < 16 && c < 16 ? kKernel[r][c] : 0;
}

struct Interval
{
    int lo, hi;
};

struct Cells
{
    std::vector<char> full;
    std::vector<std::vector<Interval>> iv;
    std::vector<int> touched;

    explicit Cells(int n) : full(static_cast<size_t>(n), 0), iv(static_cast<size_t>(n)) {}
    void touch(int c)
    {
        if (std::find(touched.begin(), touched.end(), c) == touched.end())
            touched.push_back(c);
    }
    void markFull(int c)
    {
        touch(c);
        full[c] = 1;
        iv[c].clear();
    }
    void add(int c, int lo, int hi)
    {
        touch(c);
        if (full[c])
            return;
        bool merged = true;
        while (merged) {
            merged = false;
            for (size_t i = 0; i < iv[c].size(); ++i) {
                const Interval o = iv[c][i];
                if (!(hi < o.lo || lo > o.hi)) {
                    lo = std::min(lo, o.lo);
                    hi = std::max(hi, o.hi);
                    iv[c].erase(iv[c].begin() + static_cast<long>(i));
                    merged = true;
                    break;
                }
            }
        }
        iv[c].push_back({lo, hi});
    }
    void clear()
    {
        for (int c : touched) {
            full[c] = 0;
            iv[c].clear();
        }
        touched.clear();
    }
};

uint8_t byteOf(int v)
{
    if (v > 127)
        --v;
    return static_cast<uint8_t>(v >= 256 ? 255 : v);
}

std::vector<uint8_t> referenceFill(const COutlinePolygon& src, int w, int h, const std::vector<uint8_t>& initial,
                                   Kind kind, int mode, float softness, int check, COutlinePolygon* after = nullptr,
                                   float depth = 0, int angle = 0)
{
    auto poly = src.Clone();
    std::vector<uint8_t> out = initial;
    poly->SetBounds(0, 0, w, h);
    const float s = kind == Kind::Coverage && mode == 0 ? softness + 0.3f : softness;
    if (kind != Kind::Pixels && s > 0)
        poly->NormalizeOrientation();
    const int rows = kind == Kind::Pixels ? h : 16 * h;
    int S;
    bool soft;
    if (kind == Kind::Pixels) {
        S = static_cast<int>(softness);
        soft = S > 0;
    } else {
        S = static_cast<int>(s * 16);
        soft = s * 16 > 0;
    }
    S = std::max(S, 0);
    // Bevel: D in polygon units, shift the rows the light moves the shape.
    const float D = kind == Kind::Pixels ? depth : depth * 16;
    const bool bevel = D > 0;
    const int shift = bevel ? static_cast<int>(std::sin(static_cast<float>(angle) * 0.017453292f) * D + 0.5f) : 0;
    int pairCounter = 0;
    std::vector<std::list<std::pair<int, int>>> starts(static_cast<size_t>(rows));
    for (int j = 0; j < poly->GetContourCount(); ++j) {
        const OutlineContour& c = poly->GetContour(j);
        starts[static_cast<size_t>(c.top - S + std::min(shift, 0) - 1)].push_front(
            {j, c.bottom + S + std::max(shift, 0) + 1});
    }
    struct Active
    {
        int endRow;
        std::vector<std::list<ScanEdge>> lists;
    };
    std::list<Active> contours;
    std::list<ScanEdge> active;
    if (poly->GetDecidedCount() != 0)
        check = 0;
    std::vector<char> flags(static_cast<size_t>(rows), 0);
    bool resort = true;

    // Accumulators and cell state per mode.
    std::vector<int> acc(static_cast<size_t>(w) + 4, 0), nextAcc(acc.size(), 0);
    int minCol = w, maxCol = 0, prevMin = w, prevMax = 0;
    Cells cells(w + 4);
    int lastY = kind == Kind::Pixels ? h : (kind == Kind::Coverage ? 16 * (h - 1) : 16 * h);
    bool firstPass = true;
    int passLeft = 8, k = 0, writeRow = 0;

    for (int y = 0; y < lastY; ++y) {
        if (kind == Kind::Weighted && passLeft == 16 - 0 && y >= rows - 16)
            break;
        for (auto [j, end] : starts[static_cast<size_t>(y)]) {
            Active a{end, std::vector<std::list<ScanEdge>>(static_cast<size_t>(rows))};
            qm::EdgeRows t;
            if (soft && bevel)
                t = poly->MakeSoftBevelEdges(j, rows, S, static_cast<int>(D), angle, &pairCounter);
            else if (soft)
                t = poly->MakeSoftEdges(j, rows, S);
            else if (bevel)
                t = poly->MakeBevelEdges(j, rows, static_cast<int>(D), angle, &pairCounter);
            else
                t = poly->MakeHardEdges(j, rows);
            for (const ScanEdge& e : t.edges)
                a.lists[static_cast<size_t>(e.startRow)].push_front(e);
            if (!soft && !bevel && check)
                flags[static_cast<size_t>(poly->GetContour(j).middle)] = 1;
            contours.push_front(std::move(a));
        }
        for (Active& a : contours) {
            if (!a.lists[static_cast<size_t>(y)].empty()) {
                active.splice(active.begin(), a.lists[static_cast<size_t>(y)]);
                resort = true;
            }
        }
        if (resort) {
            std::vector<ScanEdge> v;
            // With a bevel, each swept part pairs its own crossings after the plain pairs.
            std::map<int, std::vector<ScanEdge>> tagged;
            for (const ScanEdge& e : active) {
                if (bevel && e.tag >= 0)
                    tagged[e.tag].push_back(e);
                else
                    v.push_back(e);
            }
            auto before = [](const ScanEdge& a, const ScanEdge& b) {
                return a.x < b.x || (a.x == b.x && a.slope < b.slope);
            };
            std::stable_sort(v.begin(), v.end(), before);
            std::vector<char> taken(v.size(), 0);
            active.clear();
            for (size_t i = 0; i < v.size(); ++i) {
                if (taken[i])
                    continue;
                taken[i] = 1;
                size_t pick = v.size(), any = v.size();
                for (size_t q = i + 1; q < v.size(); ++q) {
                    if (taken[q])
                        continue;
                    if (any == v.size())
                        any = q;
                    if (v[q].direction != v[i].direction) {
                        pick = q;
                        break;
                    }
                }
                if (pick == v.size())
                    pick = any;
                active.push_back(v[i]);
                if (pick != v.size()) {
                    taken[pick] = 1;
                    active.push_back(v[pick]);
                }
            }
            for (auto& [tag, pair] : tagged) {
                EXPECT_EQ(pair.size(), 2u) << "tag " << tag << " row " << y;
                std::stable_sort(pair.begin(), pair.end(), before);
                active.insert(active.end(), pair.begin(), pair.end());
            }
            resort = false;
        }
        if (check && flags[static_cast<size_t>(y)] &&
            !CheckOrientation(*poly, std::vector<ScanEdge>(active.begin(), active.end())) && y < rows - 1)
            flags[static_cast<size_t>(y) + 1] = 1;

        std::vector<std::pair<int, int>> spans;
        for (auto it = active.begin(); it != active.end();) {
            auto a = it++;
            if (it == active.end())
                break;
            auto b = it++;
            int xl = static_cast<int>(a->x + 0.5f), xr = static_cast<int>(b->x + 0.5f);
            if (xr < xl)
                std::swap(xl, xr);
            spans.push_back({xl, xr});
        }
        if (kind == Kind::Coverage) {
            // A soft fill counts spans that overlap or touch as their union.
            if (soft) {
                std::sort(spans.begin(), spans.end());
                std::vector<std::pair<int, int>> runs;
                for (auto [xl, xr] : spans) {
                    if (!runs.empty() && xl <= runs.back().second)
                        runs.back().second = std::max(runs.back().second, xr);
                    else
                        runs.push_back({xl, xr});
                }
                spans = runs;
            }
            for (auto [xl, xr] : spans) {
                const int cl = xl / 16, cr = xr / 16;
                minCol = std::min(minCol, cl);
                maxCol = std::max(maxCol, cr + 1);
                for (int c = cl + 1; c <= cr - 1; ++c)
                    cells.markFull(c);
                cells.add(cl, xl - 16 * cl, std::min(16 * cl + 15, xr) - 16 * cl);
                cells.add(cr, std::max(xl, 16 * cr) - 16 * cr, xr - 16 * cr);
            }
            for (int c : cells.touched) {
                if (cells.full[c]) {
                    acc[c] += 16;
                } else {
                    for (const Interval& i : cells.iv[c])
                        acc[c] += i.hi - i.lo;
                }
            }
            cells.clear();
            if (y % 16 == 15) {
                for (int c = minCol; c < std::min(maxCol, w); ++c)
                    out[static_cast<size_t>(y / 16 * w + c)] = byteOf(acc[c]);
                std::fill(acc.begin(), acc.end(), 0);
                minCol = w;
                maxCol = 0;
            }
        } else if (kind == Kind::Weighted) {
            for (auto [xl, xr] : spans) {
                const int D = (xl - 8) / 16, E = (xr - 8) / 16;
                minCol = std::min(minCol, D);
                maxCol = std::max(maxCol, E + 2);
                for (int c = D + 2; c <= E - 1; ++c)
                    cells.markFull(c);
                for (int c : {D, D + 1}) {
                    const int lo = std::max(xl - (16 * c - 8), 0), hi = std::min(xr, 16 * c + 23) - (16 * c - 8);
                    if (lo <= hi)
                        cells.add(c, lo, hi);
                }
                for (int c : {E, E + 1}) {
                    const int lo = std::max(xl, 16 * c - 8) - (16 * c - 8), hi = xr - (16 * c - 8);
                    if (lo <= hi)
                        cells.add(c, lo, hi);
                }
            }
            for (int c : cells.touched) {
                int v = 0;
                if (cells.full[c]) {
                    for (int x = 0; x < 32; ++x)
                        v += kernelAt(k, x);
                } else {
                    for (const Interval& i : cells.iv[c])
                        for (int x = i.lo; x <= i.hi; ++x)
                            v += kernelAt(k, x);
                }
                nextAcc[c] += v;
            }
            cells.clear();
            ++k;
            if (--passLeft == 0) {
                if (!firstPass) {
                    for (int c = std::max(prevMin, 0); c < std::min(prevMax, w); ++c)
                        out[static_cast<size_t>(writeRow * w + c)] = byteOf(acc[c] >> 1);
                    ++writeRow;
                }
                firstPass = false;
                acc = nextAcc;
                std::fill(nextAcc.begin(), nextAcc.end(), 0);
                prevMin = minCol;
                prevMax = maxCol;
                minCol = w;
                maxCol = 0;
                passLeft = 16;
                k = 0;
            }
        } else {
            for (auto [xl, xr] : spans)
                for (int x = xl; x <= xr; ++x)
                    out[static_cast<size_t>(y * w + x)] = 255;
        }

        for (auto it = active.begin(); it != active.end();) {
            if (it->endRow == y + 1) {
                it = active.erase(it);
                resort = true;
            } else {
                it->x += it->slope;
                ++it;
            }
        }
        contours.remove_if([&](const Active& a) { return a.endRow == y + 1; });
    }
    if (kind == Kind::Coverage && mode == 2)
        Sharpen3x3(out.data(), w, h);
    if (after)
        after->CopyFrom(*poly);
    return out;
}

// ---- Shapes -------------------------------------------------------------------

qm::ContourDataPtr polygonContour(const std::vector<CPointF>& pts)
{
    qm::ContourBuilder b(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        b.lineTo(pts[i]);
    return b.close().build();
}

std::vector<CPointF> circle(float cx, float cy, float r, int n, bool clockwise)
{
    std::vector<CPointF> pts;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(clockwise ? i : n - i) / static_cast<float>(n);
        pts.push_back(CPointF(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return pts;
}

std::vector<CPointF> rect(float l, float t, float r, float b)
{
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

CMaskBuffer fillCoverage(COutlinePolygon& poly, int w, int h, int mode, float softness, uint8_t init = 0)
{
    CMaskBuffer m;
    m.Allocate(w, h, init);
    poly.FillMask(m, mode, softness, 0, 0, 0);
    return m;
}

int at(const CMaskBuffer& m, int x, int y)
{
    return m.Data()[static_cast<size_t>(y) * m.m_width + x];
}

// ---- Golden masks: stored as PGM under tests/data; QM_UPDATE_GOLDENS=1 rewrites them.

std::string goldenPath(const std::string& name)
{
    return std::string(QM_TEST_DATA_DIR) + "/outline_fill/" + name + ".pgm";
}

void expectGolden(const std::string& name, const CMaskBuffer& m)
{
    const size_t n = m.ByteCount();
    if (std::getenv("QM_UPDATE_GOLDENS")) {
        std::ofstream f(goldenPath(name), std::ios::binary);
        f << "P5\n" << m.m_width << " " << m.m_height << "\n255\n";
        f.write(reinterpret_cast<const char*>(m.Data()), static_cast<std::streamsize>(n));
    }
    std::ifstream f(goldenPath(name), std::ios::binary);
    ASSERT_TRUE(f) << goldenPath(name);
    std::string magic;
    int w = 0, h = 0, maxv = 0;
    f >> magic >> w >> h >> maxv;
    f.get();
    ASSERT_EQ(magic, "P5");
    ASSERT_EQ(w, m.m_width);
    ASSERT_EQ(h, m.m_height);
    std::vector<uint8_t> want(n);
    f.read(reinterpret_cast<char*>(want.data()), static_cast<std::streamsize>(n));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(at(m, x, y), want[static_cast<size_t>(y) * w + x]) << name << " at " << x << "," << y;
}

} // namespace

// ---- Golden masks -----------------------------------------------------------------

TEST(OutlineFill, FullPixelHalfPixelAndTheSpanQuirk)
{
    COutlinePolygon poly;
    // Columns 1..2 (span [16, 48]) and the left half of column 5 ([80, 88]).
    poly.AddContour(polygonContour(rect(16, 16, 48, 48)));
    poly.AddContour(polygonContour(rect(80, 16, 88, 48)));
    const CMaskBuffer m = fillCoverage(poly, 8, 5, 1, 0);
    EXPECT_EQ(at(m, 2, 1), 255);
    EXPECT_EQ(at(m, 5, 1), 127);
    // The first pixel of a span that runs on counts 15 per sub-row: 240 - 1.
    EXPECT_EQ(at(m, 1, 1), 239);
    EXPECT_EQ(at(m, 3, 1), 0);
    EXPECT_EQ(at(m, 2, 0), 0);
    expectGolden("full_half", m);
}

TEST(OutlineFill, BottomRowIsNeverWritten)
{
    COutlinePolygon poly;
    poly.AddContour(polygonContour(rect(0, 16, 96, 64)));
    const CMaskBuffer m = fillCoverage(poly, 6, 4, 1, 0, 9);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(at(m, x, 3), 9);
    EXPECT_EQ(at(m, 2, 1), 255);
    // Untouched columns of written rows keep their bytes too: row 0 has no span.
    EXPECT_EQ(at(m, 2, 0), 9);
    expectGolden("bottom_row", m);

    CMaskBuffer one;
    one.Allocate(6, 1, 9);
    poly.FillMask(one, 1, 0, 0, 0, 0);
    poly.FillMaskWeighted(one, 0, 0, 0, 0);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(at(one, x, 0), 9);
}

TEST(OutlineFill, ModeZeroGrowsByFourSubSamplesWithRoundCorners)
{
    COutlinePolygon hard, soft;
    hard.AddContour(polygonContour(rect(32, 32, 96, 96)));
    soft.AddContour(polygonContour(rect(32, 32, 96, 96)));
    const CMaskBuffer h = fillCoverage(hard, 8, 8, 1, 0);
    const CMaskBuffer s = fillCoverage(soft, 8, 8, 0, 0);
    EXPECT_EQ(at(h, 1, 3), 0);
    // Span [28, 100]: column 1 counts 15 - 12 = 3 per sub-row.
    EXPECT_EQ(at(s, 1, 3), 48);
    // Sub-rows 28..31 of pixel row 1.
    EXPECT_EQ(at(s, 3, 1), 64);
    // The corner pixel keeps less than the square corner's 4 x 3.
    EXPECT_GT(at(s, 1, 1), 0);
    EXPECT_LT(at(s, 1, 1), 12);
    EXPECT_EQ(at(s, 3, 3), 255);
    expectGolden("mode0_grow", s);
}

TEST(OutlineFill, NestedContoursGiveDiscOrRing)
{
    struct Case
    {
        const char* name;
        bool sameDirection;
        float softness;
    };
    const Case cases[] = {
        {"nested_same", true, 0},
        {"nested_opposite", false, 0},
        {"nested_same_soft", true, 1},
        {"nested_opposite_soft", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COutlinePolygon poly;
        poly.AddContour(polygonContour(circle(512, 512, 320, 64, true)));
        poly.AddContour(polygonContour(circle(512, 512, 160, 48, c.sameDirection)));
        const CMaskBuffer m = fillCoverage(poly, 64, 64, 1, c.softness);
        // Radii 20 and 10 pixels around (32, 32).
        EXPECT_EQ(at(m, 32, 28), c.sameDirection ? 255 : 0);
        EXPECT_EQ(at(m, 32, 16), 255);
        // The hole's edge row: covered when filled or shrunk by the softness.
        if (c.sameDirection)
            EXPECT_GE(at(m, 32, 22), 250);
        else if (c.softness > 0)
            EXPECT_EQ(at(m, 32, 22), 255);
        else
            EXPECT_LT(at(m, 32, 22), 40);
        // Just outside the outer edge: reached only when grown.
        if (c.softness > 0)
            EXPECT_GT(at(m, 32, 11), 200);
        else
            EXPECT_EQ(at(m, 32, 11), 0);
        if (c.softness > 0) {
            EXPECT_NE(poly.GetOrientation(), 0);
        }
        expectGolden(c.name, m);
    }
}

TEST(OutlineFill, SoftnessOneGrowsSquareByOnePixelWithQuarterCircles)
{
    COutlinePolygon poly;
    poly.AddContour(polygonContour(rect(48, 48, 208, 208)));
    const CMaskBuffer m = fillCoverage(poly, 16, 16, 1, 1);
    // Pixels 3..12 grown to 2..13 on every side. The left column counts 15
    // per sub-row (239): its span runs on into the next pixel.
    for (int i = 3; i <= 12; ++i) {
        EXPECT_EQ(at(m, i, 2), 255) << i;
        EXPECT_EQ(at(m, i, 13), 255) << i;
        EXPECT_EQ(at(m, 2, i), 239) << i;
        EXPECT_EQ(at(m, 13, i), 255) << i;
        EXPECT_EQ(at(m, i, 1), 0) << i;
        EXPECT_EQ(at(m, i, 14), 0) << i;
        EXPECT_EQ(at(m, 1, i), 0) << i;
        EXPECT_EQ(at(m, 14, i), 0) << i;
    }
    // Quarter circles of radius one pixel in the corner pixels: about pi / 4.
    for (auto [x, y] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}}) {
        EXPECT_GT(at(m, x, y), 170) << x << "," << y;
        EXPECT_LT(at(m, x, y), 215) << x << "," << y;
    }
    expectGolden("soft_square", m);
}

TEST(OutlineFill, ConcaveCornerLeavesNoHole)
{
    // An L: the inner corner is concave.
    const std::vector<CPointF> l = {{64, 64}, {448, 64}, {448, 224}, {224, 224}, {224, 448}, {64, 448}};
    COutlinePolygon hard, soft;
    hard.AddContour(polygonContour(l));
    soft.AddContour(polygonContour(l));
    const CMaskBuffer h = fillCoverage(hard, 32, 32, 1, 0);
    const CMaskBuffer s = fillCoverage(soft, 32, 32, 1, 2);
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 32; ++x)
            if (at(h, x, y) == 255) {
                ASSERT_EQ(at(s, x, y), 255) << x << "," << y;
            }
    // Two pixels beyond the inner edges, next to the concave vertex.
    EXPECT_EQ(at(s, 15, 15), 255);
    EXPECT_EQ(at(s, 14, 15), 255);
    EXPECT_EQ(at(s, 15, 14), 255);
    EXPECT_EQ(at(s, 16, 16), 0);
    expectGolden("concave", s);
}

// Soft spans that overlap count as their union: a pixel inside it reads full
// even where no single span runs through it. Each case puts the two
// crossings that meet into one pixel column (11 or 7) on the rows checked.
TEST(OutlineFill, SoftSpansThatMeetInOnePixelCoverItFully)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<CPointF>> contours;
        int column;
    };
    const Case cases[] = {
        // Grown by a pixel, the left square ends at 180 and the right one
        // begins at 178: both inside pixel 11 (176 .. 191).
        {"overlapping squares", {rect(48, 48, 164, 208), rect(194, 48, 300, 208)}, 11},
        // A slit just under two pixels wide, closed by the soft band: its
        // walls' offsets end at 116 and 114, inside pixel 7 (112 .. 127).
        {"closed slit",
         {{{48, 48}, {100, 48}, {100, 160}, {130, 160}, {130, 48}, {208, 48}, {208, 208}, {48, 208}}},
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COutlinePolygon poly;
        for (const std::vector<CPointF>& pts : c.contours)
            poly.AddContour(polygonContour(pts));
        const CMaskBuffer m = fillCoverage(poly, 24, 16, 1, 1);
        for (int y = 3; y <= 8; ++y)
            EXPECT_EQ(at(m, c.column, y), 255) << "row " << y;
    }
}

// A hole narrower than twice the softness lies wholly within the softness of
// its outline: the soft band closes it. The inward offsets of a curved hole
// turn inside out and, filled, used to leave an empty speck in the middle.
// A hole a little wider than that stays open.
TEST(OutlineFill, SoftBandClosesNarrowHoles)
{
    struct Case
    {
        const char* name;
        bool curved;
        float softness;
        bool closed;
    };
    const Case cases[] = {
        {"curved, closed", true, 3, true},
        {"straight, closed", false, 3, true},
        {"curved, open", true, 1, false},
    };
    // A diamond about 66 units across, turning against the disc of radius 200
    // around it (a hole).
    const std::vector<CPointF> corners = {{279, 256}, {256, 217}, {213, 256}, {256, 299}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COutlinePolygon poly;
        poly.AddContour(polygonContour(circle(256, 256, 200, 64, true)));
        if (c.curved) {
            // Each corner the control of a quadratic piece between midpoints.
            qm::ContourBuilder b(qm::midpoint(corners[3], corners[0]));
            for (size_t i = 0; i < corners.size(); ++i) {
                const CPointF run[] = {corners[i], qm::midpoint(corners[i], corners[(i + 1) % corners.size()])};
                b.quadRun(run, 2);
            }
            poly.AddContour(b.close().build());
        } else {
            poly.AddContour(polygonContour(corners));
        }
        const CMaskBuffer m = fillCoverage(poly, 32, 32, 1, c.softness);
        int least = 255;
        for (int y = 13; y <= 18; ++y)
            for (int x = 13; x <= 18; ++x)
                least = std::min(least, at(m, x, y));
        if (c.closed)
            EXPECT_EQ(least, 255);
        else
            EXPECT_LT(least, 128);
    }
}

TEST(OutlineFill, OutOfRangeOutlinesAreClipped)
{
    // Reaching past every side of the mask, above row 0 included.
    COutlinePolygon poly;
    poly.AddContour(polygonContour({{-300, -200}, {700, 40}, {400, 900}, {-50, 300}}));
    poly.AddContour(polygonContour(rect(-1e6f, 100, 1e6f, 120)));
    // Far beyond any sensible range: float steps there are 64 units.
    poly.AddContour(polygonContour(rect(-1e9f, 200, 1e9f, 220)));
    CMaskBuffer m;
    m.Allocate(24, 24, 0);
    poly.FillMask(m, 1, 0, 0, 0, 1);
    EXPECT_EQ(at(m, 5, 5), 255);
    expectGolden("clipped", m);

    poly.FillMask(m, 0, 3, 0, 0, 1);
    poly.FillMaskWeighted(m, 2, 0, 0, 1);
    CMaskBuffer px;
    px.Allocate(24, 24, 0);
    poly.Offset(0, 0.5f);
    poly.FillMaskPixels(px, 1, 0, 0, 1);
    EXPECT_EQ(at(px, 20, 23), 255);
}

TEST(OutlineFill, WeightedAndPixelFills)
{
    COutlinePolygon poly;
    poly.AddContour(polygonContour(rect(48, 48, 208, 208)));
    CMaskBuffer w;
    w.Allocate(16, 16, 0);
    poly.FillMaskWeighted(w, 0, 0, 0, 0);
    // Windows centred on pixel corners: fully inside from pixel 4 on.
    EXPECT_EQ(at(w, 8, 8), 255);
    EXPECT_EQ(at(w, 3, 8), 127);
    EXPECT_EQ(at(w, 2, 8), 0);
    expectGolden("weighted_square", w);

    COutlinePolygon px;
    px.AddContour(polygonContour(rect(2.4f, 3, 6.6f, 7)));
    CMaskBuffer p;
    p.Allocate(10, 10, 0);
    px.FillMaskPixels(p, 0, 0, 0, 0);
    EXPECT_EQ(at(p, 2, 3), 255);
    EXPECT_EQ(at(p, 7, 6), 255);
    EXPECT_EQ(at(p, 8, 6), 0);
    EXPECT_EQ(at(p, 4, 7), 0);
}

TEST(OutlineFill, ModeTwoSharpensWithinRange)
{
    COutlinePolygon a, b;
    a.AddContour(polygonContour(rect(40, 40, 200, 200)));
    b.AddContour(polygonContour(rect(40, 40, 200, 200)));
    const CMaskBuffer plain = fillCoverage(a, 16, 16, 1, 0);
    const CMaskBuffer sharp = fillCoverage(b, 16, 16, 2, 0);
    // Column 2 is partly covered: sharpening pushes it down, the inside stays full.
    EXPECT_LT(at(sharp, 2, 8), at(plain, 2, 8));
    EXPECT_EQ(at(sharp, 8, 8), 255);
    std::vector<uint8_t> ref(plain.Data(), plain.Data() + plain.ByteCount());
    Sharpen3x3(ref.data(), 16, 16);
    EXPECT_EQ(std::vector<uint8_t>(sharp.Data(), sharp.Data() + sharp.ByteCount()), ref);
}

// The sharpening as it is defined: every pixel in scan order from its 3 x 3
// neighbourhood as it stands (upper and left neighbours already sharpened),
// outside the mask read as 0.
static void plainSharpen(std::vector<uint8_t>& bytes, int w, int h)
{
    auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : int{bytes[size_t(y) * w + x]}; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += dx != 0 || dy != 0 ? at(x + dx, y + dy) : 0;
            bytes[size_t(y) * w + x] = uint8_t(std::clamp((15 * at(x, y) - sum) / 7, 0, 255));
        }
}

TEST(OutlineFill, SharpeningGivesTheBytesOfItsPlainDefinition)
{
    // Even areas (passed over in runs) beside soft edges and noise, at widths
    // around the run length and down to a single row or column.
    std::mt19937 random(7);
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {1, 9}, {9, 1}, {2, 5}, {3, 3}, {9, 4},
                                                                {10, 10}, {11, 6}, {17, 17}, {64, 40}, {203, 37}}) {
        std::vector<uint8_t> mask(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int region = (x * 5 / std::max(w, 1) + y * 3 / std::max(h, 1)) % 4;
                mask[size_t(y) * w + x] = region == 0 ? 0 : region == 1 ? 255 : region == 2 ? 200 : uint8_t(random());
            }
        std::vector<uint8_t> expected = mask;
        plainSharpen(expected, w, h);
        Sharpen3x3(mask.data(), w, h);
        EXPECT_EQ(mask, expected) << w << " x " << h;
    }
}

TEST(OutlineFill, EmptyPolygonAndHorizontalPieces)
{
    COutlinePolygon empty;
    const CMaskBuffer m = fillCoverage(empty, 8, 8, 0, 2, 5);
    for (size_t i = 0; i < m.ByteCount(); ++i)
        ASSERT_EQ(m.Data()[i], 5);
    qm::EdgeRows t;
    t.rows = 100;
    AddEdge(3, 10, 40, 10, 0, t);
    EXPECT_TRUE(t.edges.empty());
    AddEdge(40, 20, 0, 10, 7, t);
    ASSERT_EQ(t.edges.size(), 1u);
    EXPECT_EQ(t.edges[0].startRow, 10);
    EXPECT_EQ(t.edges[0].endRow, 20);
    EXPECT_EQ(t.edges[0].x, 0.0f);
    EXPECT_EQ(t.edges[0].slope, 4.0f);
    EXPECT_EQ(t.edges[0].direction, 0);
}

TEST(OutlineFill, NormalizeOrientationGivesOutersAndHolesOppositeDirections)
{
    COutlinePolygon poly;
    // An outer circle, a hole running the other way, and a separate square
    // running like the hole: the square is an outer contour and turns round.
    poly.AddContour(polygonContour(circle(512, 512, 320, 32, false)));
    poly.AddContour(polygonContour(circle(512, 512, 160, 32, true)));
    std::vector<CPointF> sq = rect(50, 50, 100, 100);
    std::reverse(sq.begin(), sq.end());
    poly.AddContour(polygonContour(sq));
    poly.SetBounds(0, 0, 64, 64);
    poly.NormalizeOrientation();
    EXPECT_EQ(poly.GetDecidedCount(), 3);
    ASSERT_NE(poly.GetOrientation(), 0);
    // Outer circle and square share a direction; the hole runs the other way.
    qm::EdgeRows outer = poly.MakeHardEdges(0, 1024), hole = poly.MakeHardEdges(1, 1024),
                 square = poly.MakeHardEdges(2, 1024);
    auto leftmostDir = [](const qm::EdgeRows& t, int row) {
        float best = 1e9f;
        int dir = -1;
        for (const ScanEdge& e : t.edges)
            if (e.startRow <= row && row < e.endRow) {
                const float x = e.x + e.slope * static_cast<float>(row - e.startRow);
                if (x < best) {
                    best = x;
                    dir = e.direction;
                }
            }
        return dir;
    };
    EXPECT_NE(leftmostDir(outer, 512), leftmostDir(hole, 512));
    EXPECT_EQ(leftmostDir(square, 75), leftmostDir(outer, 512));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(poly.GetContour(i).orientation, poly.GetOrientation());
}

// The sweep's orientation test on columns decides as the plain one on the
// whole row does: rows of random edges with ties in x and slope, edges of
// one contour running the same way, tags outside the polygon, contours
// decided before, and rows with many undecided edges (the whole row sorted).
TEST(OutlineFill, OrientationTestOnColumnsMatchesThePlainOne)
{
    std::mt19937 rng(64);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int iter = 0; iter < 3000; ++iter) {
        const int contours = pick(1, 40);
        COutlinePolygon plain, fast, back;
        for (int c = 0; c < contours; ++c) {
            const float x = static_cast<float>(c * 40);
            const std::vector<CPointF> shape = rect(x, 0, x + static_cast<float>(pick(4, 30)), 30);
            for (COutlinePolygon* p : {&plain, &fast, &back})
                p->AddContour(polygonContour(shape));
        }
        const int decidedBefore = pick(0, 2) == 0 ? pick(1, 2) : 0;
        for (COutlinePolygon* p : {&plain, &fast, &back}) {
            p->SetOrientationField(decidedBefore);
            for (int c = 0; c < contours; ++c)
                p->GetContour(c).orientation = decidedBefore != 0 && c % 3 == 0 ? decidedBefore : 0;
        }
        const int n = 2 * pick(0, iter % 4 == 0 ? 30 : 8) + (pick(0, 20) == 0 ? 1 : 0);
        std::vector<ScanEdge> row;
        for (int i = 0; i < n; ++i) {
            ScanEdge e{};
            e.x = static_cast<float>(pick(0, iter % 2 == 0 ? 12 : 400)) / 2.0f;
            e.slope = static_cast<float>(pick(-2, 2));
            e.direction = pick(0, 1);
            e.tag = pick(0, 30) == 0 ? (pick(0, 1) ? -1 : contours + 2) : pick(0, contours - 1);
            e.endRow = 100;
            row.push_back(e);
        }
        std::vector<float> x, slope;
        std::vector<int32_t> direction, tag;
        for (const ScanEdge& e : row) {
            x.push_back(e.x);
            slope.push_back(e.slope);
            direction.push_back(e.direction);
            tag.push_back(e.tag);
        }
        qm::scan::OrientationScratch scratch;
        const int a = CheckOrientation(plain, row);
        const int b = qm::scan::checkOrientation(
            fast, {x.data(), slope.data(), direction.data(), tag.data(), row.size()}, scratch);
        // The same row kept back to front.
        const auto reversedOf = [](auto v) { return decltype(v)(v.rbegin(), v.rend()); };
        const std::vector<float> rx = reversedOf(x), rslope = reversedOf(slope);
        const std::vector<int32_t> rdirection = reversedOf(direction), rtag = reversedOf(tag);
        const int r = qm::scan::checkOrientation(
            back, {rx.data(), rslope.data(), rdirection.data(), rtag.data(), row.size(), true}, scratch);
        ASSERT_EQ(a, b) << "iteration " << iter;
        ASSERT_EQ(a, r) << "iteration " << iter;
        ASSERT_EQ(plain.GetOrientation(), back.GetOrientation()) << "iteration " << iter;
        ASSERT_EQ(plain.GetDecidedCount(), back.GetDecidedCount()) << "iteration " << iter;
        ASSERT_EQ(plain.GetOrientation(), fast.GetOrientation()) << "iteration " << iter;
        ASSERT_EQ(plain.GetDecidedCount(), fast.GetDecidedCount()) << "iteration " << iter;
        for (int c = 0; c < contours; ++c) {
            const OutlineContour& pc = plain.GetContour(c);
            const OutlineContour& fc = fast.GetContour(c);
            ASSERT_EQ(pc.orientation, fc.orientation) << "iteration " << iter << " contour " << c;
            ASSERT_EQ(pc.orientation, back.GetContour(c).orientation) << "iteration " << iter << " contour " << c;
            ASSERT_EQ(std::memcmp(pc.data.get(), back.GetContour(c).data.get(), static_cast<size_t>(pc.data->size)), 0)
                << "iteration " << iter << " contour " << c;
            ASSERT_EQ(std::memcmp(pc.data.get(), fc.data.get(), static_cast<size_t>(pc.data->size)), 0)
                << "iteration " << iter << " contour " << c;
        }
    }
}

// ---- The fast fill against the plain one ----------------------------------------

namespace {

// Up to maxContours contours; with more than 4 allowed, large many-sided
// circles come in too (long runs of rows without an edge ending).
std::unique_ptr<COutlinePolygon> randomPolygon(std::mt19937& rng, int w, int h, int margin, int maxContours = 4)
{
    auto out = std::make_unique<COutlinePolygon>();
    COutlinePolygon& poly = *out;
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto grid = [&](int lo, int hi) { return static_cast<float>(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    const float x0 = static_cast<float>(margin), y0 = static_cast<float>(margin);
    const float x1 = static_cast<float>(16 * w - margin), y1 = static_cast<float>(16 * h - margin);
    const int count = std::uniform_int_distribution<int>(1, maxContours)(rng);
    for (int c = 0; c < count; ++c) {
        const int kind = std::uniform_int_distribution<int>(0, maxContours > 4 ? 4 : 3)(rng);
        if (kind == 4) {
            const float r = uni(16, std::min((x1 - x0) / 2, (y1 - y0) / 2));
            const float cx = uni(x0 + r, x1 - r), cy = uni(y0 + r, y1 - r);
            poly.AddContour(
                polygonContour(circle(cx, cy, r, std::uniform_int_distribution<int>(8, 200)(rng), rng() % 2)));
            continue;
        }
        std::vector<CPointF> pts;
        if (kind == 0) {
            // Rectangles on whole sub-samples: shared edges, ties and touching spans.
            const float l = grid(margin, 16 * w - margin - 8), t = grid(margin, 16 * h - margin - 8);
            const float r = std::min(l + grid(1, 200), x1), b = std::min(t + grid(1, 200), y1);
            pts = rect(l, t, r, b);
            if (rng() % 2)
                std::reverse(pts.begin(), pts.end());
            poly.AddContour(polygonContour(pts));
        } else if (kind == 1) {
            // Random points: self-crossing polygons.
            const int n = std::uniform_int_distribution<int>(3, 12)(rng);
            for (int i = 0; i < n; ++i)
                pts.push_back(CPointF(uni(x0, x1), uni(y0, y1)));
            poly.AddContour(polygonContour(pts));
        } else if (kind == 2) {
            const float r = uni(8, std::min({100.0f, (x1 - x0) / 2, (y1 - y0) / 2}));
            const float cx = uni(x0 + r, x1 - r), cy = uni(y0 + r, y1 - r);
            pts = circle(cx, cy, r, std::uniform_int_distribution<int>(5, 40)(rng), rng() % 2);
            poly.AddContour(polygonContour(pts));
        } else {
            // Lines and quadratic runs mixed, as glyphs come.
            qm::ContourBuilder b(CPointF(uni(x0, x1), uni(y0, y1)));
            const int records = std::uniform_int_distribution<int>(1, 4)(rng);
            for (int r = 0; r < records; ++r) {
                const int n = std::uniform_int_distribution<int>(1, 4)(rng);
                std::vector<CPointF> run;
                for (int i = 0; i < n; ++i)
                    run.push_back(CPointF(uni(x0, x1), uni(y0, y1)));
                if (rng() % 2)
                    b.quadRun(run.data(), n);
                else
                    for (const CPointF& p : run)
                        b.lineTo(p);
            }
            poly.AddContour(b.close().build());
        }
    }
    return out;
}

std::vector<uint8_t> bytesOf(const CMaskBuffer& m)
{
    return std::vector<uint8_t>(m.Data(), m.Data() + m.ByteCount());
}

} // namespace

TEST(OutlineFill, MatchesPlainCellByCellFillOnRandomPolygons)
{
    std::mt19937 rng(7);
    const float softnesses[] = {0, 0.4f, 1.3f, 2.7f};
    for (int iter = 0; iter < 300; ++iter) {
        const int w = 16 + static_cast<int>(rng() % 30), h = 16 + static_cast<int>(rng() % 30);
        const float softness = softnesses[rng() % 4];
        const int mode = static_cast<int>(rng() % 3);
        const int check = static_cast<int>(rng() % 2);
        // Margins keep every contour and span inside the scan.
        const int margin = static_cast<int>((softness + 0.3f) * 16) + 24;
        const auto polyPtr = randomPolygon(rng, w, h, margin);
        const COutlinePolygon& poly = *polyPtr;
        SCOPED_TRACE(::testing::Message() << "iteration " << iter << " softness " << softness << " mode " << mode);

        CMaskBuffer m;
        m.Allocate(w, h, 0);
        m.Data()[static_cast<size_t>(iter) % m.ByteCount()] = 77;
        const std::vector<uint8_t> initial = bytesOf(m);
        auto a = poly.Clone();
        a->FillMask(m, mode, softness, 0, 0, check);
        COutlinePolygon refState;
        EXPECT_EQ(bytesOf(m), referenceFill(poly, w, h, initial, Kind::Coverage, mode, softness, check, &refState));
        EXPECT_EQ(a->GetOrientation(), refState.GetOrientation());

        auto b = poly.Clone();
        CMaskBuffer wm;
        wm.Allocate(w, h, 3);
        b->FillMaskWeighted(wm, softness, 0, 0, check);
        EXPECT_EQ(bytesOf(wm), referenceFill(poly, w, h, std::vector<uint8_t>(wm.ByteCount(), 3), Kind::Weighted, 0,
                                             softness, check));
    }
}

// Wide masks with many contours: many edges arriving and leaving on the
// same rows, edges carried on by the next edge of their contour, long runs
// of rows without events, overlapping and self-crossing contours, softness
// that makes offset edges cross, spans close to the mask's sides.
TEST(OutlineFill, MatchesPlainFillOnLargeScenes)
{
    std::mt19937 rng(29);
    const float softnesses[] = {0, 0, 0.4f, 2.7f, 6.0f};
    for (int iter = 0; iter < 40; ++iter) {
        const int w = 60 + static_cast<int>(rng() % 200), h = 20 + static_cast<int>(rng() % 60);
        const float softness = softnesses[rng() % 5];
        const int mode = static_cast<int>(rng() % 3);
        // Margins keep every contour and span inside the scan, just.
        const int margin = static_cast<int>((softness + 0.3f) * 16) + 24;
        const auto poly = randomPolygon(rng, w, h, margin, 40);
        SCOPED_TRACE(::testing::Message() << "iteration " << iter << " softness " << softness << " mode " << mode);
        CMaskBuffer m;
        m.Allocate(w, h, 0);
        m.Data()[static_cast<size_t>(iter * 97) % m.ByteCount()] = 77;
        const std::vector<uint8_t> initial = bytesOf(m);
        auto a = poly->Clone();
        a->FillMask(m, mode, softness, 0, 0, 0);
        EXPECT_EQ(bytesOf(m), referenceFill(*poly, w, h, initial, Kind::Coverage, mode, softness, 0));
    }
}

TEST(OutlineFill, PixelFillMatchesPlainFill)
{
    std::mt19937 rng(11);
    for (int iter = 0; iter < 100; ++iter) {
        const int w = 20 + static_cast<int>(rng() % 30), h = 20 + static_cast<int>(rng() % 30);
        const float softness = static_cast<float>(rng() % 3);
        // Built in sub-samples, then scaled to pixels.
        auto poly = randomPolygon(rng, w, h, static_cast<int>(16 * (softness + 2)));
        CMatrix3 scale;
        scale.SetScale(CPointF(1.0f / 16, 1.0f / 16));
        poly->Transform(scale);
        SCOPED_TRACE(::testing::Message() << "iteration " << iter);
        CMaskBuffer m;
        m.Allocate(w, h, 0);
        auto a = poly->Clone();
        a->FillMaskPixels(m, softness, 0, 0, 1);
        EXPECT_EQ(bytesOf(m),
                  referenceFill(*poly, w, h, std::vector<uint8_t>(m.ByteCount(), 0), Kind::Pixels, 0, softness, 1));
    }
}

// ---- Bevel: the shape extruded along the light vector -----------------------------

TEST(OutlineFill, BevelFillsMatchPlainFillOnRandomPolygons)
{
    std::mt19937 rng(23);
    const float softnesses[] = {0, 0.4f, 1.3f};
    const float depths[] = {0.5f, 1.7f, 3};
    for (int iter = 0; iter < 120; ++iter) {
        const int w = 24 + static_cast<int>(rng() % 30), h = 24 + static_cast<int>(rng() % 30);
        const float softness = softnesses[rng() % 3];
        const float depth = depths[rng() % 3];
        const int angle = static_cast<int>(rng() % 360);
        const int mode = static_cast<int>(rng() % 3);
        // The sweep may go any way: the margin holds the depth on every side.
        const int margin = static_cast<int>((softness + 0.3f + depth) * 16) + 24;
        const auto polyPtr = randomPolygon(rng, w, h, margin);
        const COutlinePolygon& poly = *polyPtr;
        SCOPED_TRACE(::testing::Message() << "iteration " << iter << " softness " << softness << " depth " << depth
                                          << " angle " << angle << " mode " << mode);

        CMaskBuffer m;
        m.Allocate(w, h, 0);
        auto a = poly.Clone();
        a->FillMask(m, mode, softness, depth, static_cast<float>(angle), 1);
        EXPECT_EQ(bytesOf(m), referenceFill(poly, w, h, std::vector<uint8_t>(m.ByteCount(), 0), Kind::Coverage, mode,
                                            softness, 1, nullptr, depth, angle));

        auto b = poly.Clone();
        CMaskBuffer wm;
        wm.Allocate(w, h, 0);
        b->FillMaskWeighted(wm, softness, depth, static_cast<float>(angle), 1);
        EXPECT_EQ(bytesOf(wm), referenceFill(poly, w, h, std::vector<uint8_t>(wm.ByteCount(), 0), Kind::Weighted, 0,
                                             softness, 1, nullptr, depth, angle));
    }

    for (int iter = 0; iter < 60; ++iter) {
        const int w = 24 + static_cast<int>(rng() % 30), h = 24 + static_cast<int>(rng() % 30);
        const float softness = static_cast<float>(rng() % 3);
        const float depth = static_cast<float>(1 + rng() % 3);
        const int angle = static_cast<int>(rng() % 360);
        auto poly = randomPolygon(rng, w, h, static_cast<int>(16 * (softness + depth + 2)));
        CMatrix3 scale;
        scale.SetScale(CPointF(1.0f / 16, 1.0f / 16));
        poly->Transform(scale);
        SCOPED_TRACE(::testing::Message() << "pixel iteration " << iter << " angle " << angle);
        CMaskBuffer m;
        m.Allocate(w, h, 0);
        auto a = poly->Clone();
        a->FillMaskPixels(m, softness, depth, static_cast<float>(angle), 1);
        EXPECT_EQ(bytesOf(m), referenceFill(*poly, w, h, std::vector<uint8_t>(m.ByteCount(), 0), Kind::Pixels, 0,
                                            softness, 1, nullptr, depth, angle));
    }
}

namespace {

// The square of pixels 12..22 (sub-samples 192..352).
constexpr float kSquareLo = 12, kSquareHi = 22;

std::unique_ptr<COutlinePolygon> bevelSquare()
{
    auto p = std::make_unique<COutlinePolygon>();
    p->AddContour(polygonContour(rect(16 * kSquareLo, 16 * kSquareLo, 16 * kSquareHi, 16 * kSquareHi)));
    return p;
}

// Distance (pixels) from (x, y) to the square grown by grow and swept along
// (dx, dy); 0 inside. The distance along the sweep is convex in t, so a fine
// sampling finds its minimum.
float distanceToSweep(float x, float y, float dx, float dy, float grow)
{
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i <= 512; ++i) {
        const float t = static_cast<float>(i) / 512;
        const float px = x - t * dx, py = y - t * dy;
        const float ex = std::max({kSquareLo - px, 0.0f, px - kSquareHi});
        const float ey = std::max({kSquareLo - py, 0.0f, py - kSquareHi});
        best = std::min(best, std::sqrt(ex * ex + ey * ey));
    }
    return std::max(best - grow, 0.0f);
}

// Every row's touched pixels form one run: a convex shape has no holes and
// no stray spans.
void expectRowsContiguous(const CMaskBuffer& m)
{
    for (int y = 0; y < m.m_height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < m.m_width; ++x)
            if (at(m, x, y) != 0) {
                first = first < 0 ? x : first;
                last = x;
            }
        for (int x = first; first >= 0 && x <= last; ++x)
            EXPECT_NE(at(m, x, y), 0) << "hole at " << x << "," << y;
    }
}

} // namespace

TEST(OutlineFill, BevelExtrudesTheShapeAlongTheLight)
{
    struct Case
    {
        float angle;
        float depth;
        float softness;
    };
    // Angle 90 moves the shape down the screen, 0 to the right.
    const Case cases[] = {{90, 5, 0},  {0, 5, 0},  {45, 4, 0},     {200, 3, 0},
                          {270, 4, 0}, {90, 4, 1}, {135, 3, 1.5f}, {330, 6, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angle " << c.angle << " depth " << c.depth << " soft " << c.softness);
        const auto poly = bevelSquare();
        CMaskBuffer m;
        m.Allocate(40, 40, 0);
        poly->FillMask(m, 1, c.softness, c.depth, c.angle, 0);
        const float a = c.angle * 0.017453292f;
        const float dx = c.depth * std::cos(a), dy = c.depth * std::sin(a);
        for (int y = 0; y < 39; ++y) {
            for (int x = 0; x < 40; ++x) {
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                bool inside = true;
                for (float ox : {-0.55f, 0.55f})
                    for (float oy : {-0.55f, 0.55f})
                        inside = inside && distanceToSweep(cx + ox, cy + oy, dx, dy, c.softness) == 0.0f;
                if (inside) {
                    EXPECT_GE(at(m, x, y), 230) << x << "," << y;
                }
                if (distanceToSweep(cx, cy, dx, dy, c.softness) > 0.75f) {
                    EXPECT_EQ(at(m, x, y), 0) << x << "," << y;
                }
            }
        }
        expectRowsContiguous(m);
    }

    // The band below the square at angle 90 is the depth, to the sub-sample.
    const auto poly = bevelSquare();
    CMaskBuffer m;
    m.Allocate(40, 40, 0);
    poly->FillMask(m, 1, 0, 2.5f, 90, 0);
    EXPECT_EQ(at(m, 17, 23), 255);
    EXPECT_EQ(at(m, 17, 24), 127);
    EXPECT_EQ(at(m, 17, 25), 0);
    EXPECT_EQ(at(m, 17, 11), 0);
}

TEST(OutlineFill, BevelWithUnusualArguments)
{
    const auto reference = [](float depth, float angle, float softness) {
        const auto poly = bevelSquare();
        CMaskBuffer m;
        m.Allocate(40, 40, 0);
        poly->FillMask(m, 1, softness, depth, angle, 0);
        return m;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // No depth at all: the plain fill.
    const std::vector<uint8_t> plain = bytesOf(reference(0, 90, 0));
    for (float depth : {nan, -inf, -3.0f})
        EXPECT_EQ(bytesOf(reference(depth, 90, 0)), plain) << depth;

    // A depth beyond any outline runs to the mask's edge in the light's
    // direction and leaves the rest as it was.
    for (float depth : {1e30f, inf}) {
        for (float softness : {0.0f, 1.0f}) {
            const CMaskBuffer down = reference(depth, 90, softness);
            expectRowsContiguous(down);
            for (int y = 0; y < 39; ++y)
                EXPECT_EQ(at(down, 17, y), y < 12 - softness ? 0 : 255) << y;
            const CMaskBuffer up = reference(depth, 270, softness);
            expectRowsContiguous(up);
            for (int y = 0; y < 39; ++y)
                EXPECT_EQ(at(up, 17, y), y >= 22 + softness ? 0 : 255) << y;
            EXPECT_EQ(at(up, 5, 10), 0);
        }
    }

    // Angles that are no number: the fill stays bounded and in one piece.
    for (float angle : {nan, inf, 1e30f, -1e30f}) {
        const CMaskBuffer m = reference(4, angle, 0.5f);
        expectRowsContiguous(m);
        EXPECT_EQ(at(m, 17, 17), 255);
    }

    // The sweep uses whole degrees and the scan window the fraction too; down
    // and to the left the window falls a few rows short of the sweep, whose
    // far end must still come out whole.
    for (float angle : {120.0f, 150.0f}) {
        const auto fill = [](float a) {
            COutlinePolygon poly;
            // A chamfer on a bottom corner: its moved copy starts in the rows
            // just above the sweep's far end.
            poly.AddContour(polygonContour({{640, 480}, {800, 480}, {800, 640}, {643, 640}, {640, 637}}));
            CMaskBuffer m;
            m.Allocate(80, 80, 0);
            poly.FillMask(m, 1, 0, 40, a, 0);
            return bytesOf(m);
        };
        EXPECT_TRUE(fill(angle + 0.9f) == fill(angle)) << angle;
    }

    // The other fills take the same arguments.
    for (float depth : {nan, 1e30f}) {
        const auto poly = bevelSquare();
        CMaskBuffer m;
        m.Allocate(40, 40, 0);
        poly->FillMaskWeighted(m, 0.5f, depth, 90, 1);
        EXPECT_EQ(at(m, 17, 17), 255);
        const auto pixels = std::make_unique<COutlinePolygon>();
        pixels->AddContour(polygonContour(rect(12, 12, 22, 22)));
        CMaskBuffer pm;
        pm.Allocate(40, 40, 0);
        pixels->FillMaskPixels(pm, 1, depth, 90, 1);
        EXPECT_EQ(at(pm, 17, 17), 255);
        EXPECT_EQ(at(pm, 17, 39), std::isnan(depth) ? 0 : 255);
    }
}

// ---- Rows of curved contours, as text comes -------------------------------------

namespace {

// A closed run of quadratic pieces around an ellipse with wobbling radii:
// long chains of short chords carried on edge by edge, as glyph outlines
// give them. Reversed, it makes a hole of the other direction.
qm::ContourDataPtr wobblyLoop(std::mt19937& rng, float cx, float cy, float rx, float ry, bool reversed)
{
    const int n = std::uniform_int_distribution<int>(4, 12)(rng);
    std::vector<CPointF> controls;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(reversed ? n - i : i) / static_cast<float>(n);
        const float k = std::uniform_real_distribution<float>(0.7f, 1.3f)(rng);
        controls.push_back(CPointF(cx + k * rx * std::cos(a), cy + k * ry * std::sin(a)));
    }
    qm::ContourBuilder b(qm::midpoint(controls.back(), controls.front()));
    for (int i = 0; i < n; ++i) {
        const CPointF run[] = {
            controls[static_cast<size_t>(i)],
            qm::midpoint(controls[static_cast<size_t>(i)], controls[(static_cast<size_t>(i) + 1) % n])};
        b.quadRun(run, 2);
    }
    return b.close().build();
}

} // namespace

// Glyph-like rows: letters with holes side by side, neighbours that touch or
// overlap, and soft edges that make
// neighbours' grown outlines cross. Chains of many short chords carry on
// in place between rebuilds; the bytes must be those of the plain fill.
TEST(OutlineFill, MatchesPlainFillOnRowsOfCurvedContours)
{
    std::mt19937 rng(41);
    const float softnesses[] = {0, 0, 0.4f, 1.3f, 2.7f};
    for (int iter = 0; iter < 24; ++iter) {
        const int w = 60 + static_cast<int>(rng() % 80), h = 20 + static_cast<int>(rng() % 20);
        const float softness = softnesses[rng() % 5];
        const int mode = static_cast<int>(rng() % 3);
        // Margins keep every contour and span inside the scan.
        const float margin = (softness + 0.3f) * 16 + 40;
        COutlinePolygon poly;
        const float cell = std::uniform_real_distribution<float>(90, 200)(rng);
        const float rx = cell * std::uniform_real_distribution<float>(0.3f, 0.7f)(rng);
        const float ry = std::min(rx * 1.5f, (16.0f * static_cast<float>(h) - 2 * margin) / 2.6f);
        const float cy = 8.0f * static_cast<float>(h);
        for (float cx = margin + rx * 1.3f; cx + rx * 1.3f < 16.0f * static_cast<float>(w) - margin; cx += cell) {
            poly.AddContour(wobblyLoop(rng, cx, cy, rx, ry, false));
            if (rng() % 2)
                poly.AddContour(wobblyLoop(rng, cx, cy, rx * 0.4f, ry * 0.4f, true));
        }
        SCOPED_TRACE(::testing::Message() << "iteration " << iter << " softness " << softness << " mode " << mode);
        CMaskBuffer m;
        m.Allocate(w, h, 0);
        const std::vector<uint8_t> initial = bytesOf(m);
        auto a = poly.Clone();
        a->FillMask(m, mode, softness, 0, 0, 0);
        EXPECT_EQ(bytesOf(m), referenceFill(poly, w, h, initial, Kind::Coverage, mode, softness, 0));
    }
}

// Two layers of curved loops, the second shifted by part of a cell, so that
// edges of different contours cross and touch inside pixel rows: chains
// carry the list on inside a row only until a row where an edge ends and
// the list is no longer in order, spans that meet count row by row, and
// ended edges leave and new ones come in between the others. The bytes must
// be those of the plain fill, hard and soft.
TEST(OutlineFill, CrossingLayersOfCurvedContoursMatchThePlainFill)
{
    std::mt19937 rng(77);
    const float softnesses[] = {0, 0, 0.4f, 1.3f};
    for (int iter = 0; iter < 20; ++iter) {
        const int w = 60 + static_cast<int>(rng() % 60), h = 24 + static_cast<int>(rng() % 16);
        const float softness = softnesses[rng() % 4];
        const int mode = static_cast<int>(rng() % 2);
        const float margin = (softness + 0.3f) * 16 + 48;
        COutlinePolygon poly;
        const float cell = std::uniform_real_distribution<float>(70, 140)(rng);
        const float rx = cell * 0.55f;
        const float ry = std::min(rx * 1.6f, (16.0f * static_cast<float>(h) - 2 * margin) / 2.6f);
        const float cy = 8.0f * static_cast<float>(h);
        const float shift = cell * std::uniform_real_distribution<float>(0.2f, 0.8f)(rng);
        for (int layer = 0; layer < 2; ++layer)
            for (float cx = margin + rx * 1.3f + (layer ? shift : 0); cx + rx * 1.3f < 16.0f * static_cast<float>(w) - margin;
                 cx += cell)
                poly.AddContour(wobblyLoop(rng, cx, cy + (layer ? ry * 0.3f : 0), rx, ry, layer == 1 && rng() % 2));
        SCOPED_TRACE(::testing::Message() << "iteration " << iter << " softness " << softness << " mode " << mode);
        CMaskBuffer m;
        m.Allocate(w, h, 5);
        const std::vector<uint8_t> initial = bytesOf(m);
        auto a = poly.Clone();
        a->FillMask(m, mode, softness, 0, 0, 0);
        EXPECT_EQ(bytesOf(m), referenceFill(poly, w, h, initial, Kind::Coverage, mode, softness, 0));
    }
}

// Contours that begin above the mask come in on row 0 with their edges
// advanced, and their chains carry on from there; rows of curved contours
// cross the top and the bottom. The plain fill cannot start a contour above
// the mask, so these masks are checked against the bytes the fill has always
// given them (FNV-1a of each mask, recorded before the chains carried on in
// place; the soft ones again when overlapping soft spans came to count as
// their union, which only raised pixels inside such unions, and when the
// soft band came to close narrow holes, which only filled their specks;
// QM_PRINT_FILL_HASHES=1 prints them).
TEST(OutlineFill, ContoursCrossingTheTopKeepTheirBytes)
{
    const uint64_t expected[] = {0xd2d40661728eed4bull, 0xfb1317186de12d98ull, 0x93a841d74e23e340ull,
                                 0x709c7175782f4177ull, 0x8169a59dcf32fe47ull, 0x286d2c182965a336ull,
                                 0xfb63bcef35664d7dull, 0x05f7203de86dc2bbull, 0x1e35823eda85108aull,
                                 0xbd531fcca9dc8c41ull, 0x99a75afb5fdf5963ull, 0x0753c4934dd7d593ull};
    std::mt19937 rng(5);
    for (int iter = 0; iter < 12; ++iter) {
        const int w = 90, h = 20;
        const float softness = iter % 3 == 0 ? 1.3f : 0.0f;
        const int mode = iter % 2;
        COutlinePolygon poly;
        for (float cx = 120; cx < 16.0f * w - 120; cx += 170) {
            const float cy = std::uniform_real_distribution<float>(-60, 16.0f * h + 60)(rng);
            const float rx = std::uniform_real_distribution<float>(40, 80)(rng);
            poly.AddContour(wobblyLoop(rng, cx, cy, rx, 1.7f * rx, false));
            if (rng() % 2)
                poly.AddContour(wobblyLoop(rng, cx, cy, rx * 0.4f, rx * 0.7f, true));
        }
        CMaskBuffer m;
        m.Allocate(w, h, 0);
        poly.FillMask(m, mode, softness, 0, 0, 0);
        uint64_t hash = 14695981039346656037ull;
        for (size_t i = 0; i < m.ByteCount(); ++i)
            hash = (hash ^ m.Data()[i]) * 1099511628211ull;
        if (std::getenv("QM_PRINT_FILL_HASHES"))
            std::printf("0x%016llxull,\n", static_cast<unsigned long long>(hash));
        EXPECT_EQ(hash, expected[iter]) << "iteration " << iter;
    }
}

// A fill split into bands over threads gives the bytes of one sweep, hard
// or soft: random polygons of many contours (overlapping, crossing band
// edges and the mask's top), rows of curved contours with holes, every mode,
// each split from two to more bands than pixel rows.
TEST(OutlineFill, FillInBandsGivesTheBytesOfOneSweep)
{
    std::mt19937 rng(1);
    const float softnesses[] = {0.0f, 0.4f, 1.0f, 2.7f, 6.0f};
    for (int iter = 0; iter < 120; ++iter) {
        const int w = 30 + static_cast<int>(rng() % 90), h = 24 + static_cast<int>(rng() % 50);
        const float softness = softnesses[rng() % 5];
        const int mode = static_cast<int>(rng() % 3);
        std::unique_ptr<COutlinePolygon> poly;
        if (iter % 2 == 0) {
            poly = randomPolygon(rng, w, h, static_cast<int>(16 * (softness + 2)), 40);
        } else {
            poly = std::make_unique<COutlinePolygon>();
            const float cell = std::uniform_real_distribution<float>(60, 160)(rng);
            const float r = cell * 0.6f;
            // Some rows start above the mask.
            for (float cy = -r; cy < 16.0f * static_cast<float>(h) + r; cy += cell * 0.9f)
                for (float cx = r; cx < 16.0f * static_cast<float>(w); cx += cell) {
                    poly->AddContour(wobblyLoop(rng, cx, cy, r, r * 1.2f, false));
                    if (rng() % 2)
                        poly->AddContour(wobblyLoop(rng, cx, cy, r * 0.4f, r * 0.4f, true));
                }
        }
        SCOPED_TRACE(::testing::Message() << "iteration " << iter << " softness " << softness << " mode " << mode);
        CMaskBuffer one, banded;
        one.Allocate(w, h, 0);
        banded.Allocate(w, h, 0);
        auto a = poly->Clone();
        a->FillMask(one, mode, softness, 0, 0, 0);
        auto b = poly->Clone();
        b->SetFillThreads(2 + static_cast<int>(rng() % 40));
        b->FillMask(banded, mode, softness, 0, 0, 0);
        ASSERT_EQ(bytesOf(one), bytesOf(banded));
    }
}
