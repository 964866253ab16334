// Writes the brush sets the program ships ("BrushDefault.Sys",
// "BrushAir.Sys", "BrushFX.Sys", "BrushSolid.Sys" in Data/) and the grey
// tip textures of the texture brushes (in BrushTexture/):
//   qm_make_brush_sets <install folder>
// The Photoshop set is left out: it fills from an import.
#include "platform/classic_rand.h"
#include "platform/data_folder.h"
#include "platform/version_record.h"
#include "render/brushes/paint_brush.h"
#include "ui/brush/abr_import.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Builds brushes from short tables of settings and draws the tip pictures that some of them use.
// The data starts in main as one Shape per brush, make() turns each into a CPaintBrush, and save()
// writes a whole table as one set file. writeTextures() draws its pictures from small functions of
// position, which writeTexture() samples pixel by pixel. The two halves share only the texture
// file names, so a name in main's tables must match one in writeTextures(). The writes are chained
// with &&: the first one that fails skips the rest and main returns 1.
struct Shape
{
    float size = 16.0f;
    float aspect = 1.0f;
    float angle = 0.0f;
    float spacing = 25.0f;
    int tip = kTipElliptical;
    int style = kBrushStylePaint;
    // The transparency curve's middle point (0..255), or -1 for the straight one.
    float softness = -1.0f;
    float density = 0.9f;
    float distribute = 0.5f;
    int track = 0;
    const char* texture = nullptr;
    // Read only when texture is set, and then it replaces size. A textured Shape that leaves it
    // out gets a brush of size 0.
    float textureSize = 0.0f;
};

// Copies the settings first and applies the texture last, because the texture block overrides both
// the size and any curve that softness has set.
CPaintBrush make(const char* name, const Shape& s)
{
    CPaintBrush b;
    b.m_name = name;
    b.m_size = s.size;
    b.m_aspect = s.aspect;
    b.m_angle = s.angle;
    b.m_spacing = s.spacing;
    b.m_tipShape = s.tip;
    b.m_style = s.style;
    b.m_density = s.density;
    b.m_distribute = s.distribute;
    b.m_trackDirection = s.track;
    // The curve runs from 255 at 0 to 0 at 255, bent at 128. A straight line would pass 128 at
    // 127, so a softness of 90 (Soft 24) pulls the middle down and 160 (Chinese Brush 26) lifts
    // it.
    if (s.softness >= 0.0f) {
        b.m_transparencyPoints[0] = CPointF(0.0f, 255.0f);
        b.m_transparencyPoints[1] = CPointF(128.0f, s.softness);
        b.m_transparencyPoints[2] = CPointF(255.0f, 0.0f);
        b.m_transparencyCount = 3;
    }
    if (s.texture) {
        // A bare name: found in "BrushTexture/" beside the program.
        b.m_shapeTexture.m_path = s.texture;
        b.m_shapeTexture.m_contrast = 1.0f;
        // A flat curve at 255, so only the picture shapes the tip. The count of 2 also drops the
        // third point that a softness would have left behind.
        b.m_transparencyPoints[0] = CPointF(0.0f, 255.0f);
        b.m_transparencyPoints[1] = CPointF(255.0f, 255.0f);
        b.m_transparencyCount = 2;
        b.m_size = s.textureSize;
    }
    return b;
}

// A grey tip texture drawn by a function of (x, y) in 0..1.
bool writeTexture(const std::string& path, int side, const std::function<float(float, float)>& value)
{
    qm::AbrTip tip;
    tip.width = tip.height = side;
    tip.grey.resize(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Samples at pixel centres, so a picture of side 64 asks for 0.0078 up to 0.992 and a
            // symmetric shape stays centred.
            const float v = value((x + 0.5f) / side, (y + 0.5f) / side);
            // The clamp lets a drawing function go beyond 1, as Splatter does. The cast cuts off
            // the fraction: 0.5 gives 127.
            tip.grey[static_cast<size_t>(y) * side + x] = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
        }
    return qm::WriteTipGif(tip, path);
}

// Falls with the square of the distance, from 1 at the centre to 0 at radius r: halfway out it
// still gives 0.75. r must not be 0.
float disc(float x, float y, float cx, float cy, float r)
{
    const float d = std::hypot(x - cx, y - cy) / r;
    return d >= 1.0f ? 0.0f : 1.0f - d * d;
}

// Both generators have fixed seeds, so each run draws the same pictures. The order of the draws
// matters as well: an extra nextUnit() call shifts the values that follow it.
bool writeTextures(const std::string& folder)
{
    qm::ClassicRand grainRand(7);
    std::vector<float> grain(64 * 64);
    for (float& g : grain)
        g = grainRand.nextUnit();
    qm::ClassicRand dotRand(11);
    struct Dot
    {
        float x, y, r;
    };
    std::vector<Dot> dots;
    for (int i = 0; i < 40; ++i) {
        const float a = dotRand.nextUnit() * 6.2831853f;
        // The square root spreads the dots evenly over the area instead of crowding them at the
        // centre. With draws of 0 to 1, the farthest centre (0.42) plus the largest radius (0.08)
        // is 0.5, which just reaches the picture's edge.
        const float d = std::sqrt(dotRand.nextUnit()) * 0.42f;
        dots.push_back({0.5f + d * std::cos(a), 0.5f + d * std::sin(a), 0.02f + dotRand.nextUnit() * 0.06f});
    }
    return writeTexture(folder + "Grain.gif", 64,
                        [&](float x, float y) {
                            const int gx = std::min(63, static_cast<int>(x * 64));
                            const int gy = std::min(63, static_cast<int>(y * 64));
                            // The grain scales the disc between 0.35 and 1, so the darkest grains
                            // still leave some tip.
                            return disc(x, y, 0.5f, 0.5f, 0.5f) * (0.35f + 0.65f * grain[gy * 64 + gx]);
                        }) &&
           writeTexture(folder + "Splatter.gif", 96,
                        [&](float x, float y) {
                            float v = 0.0f;
                            // Overlapping dots keep the stronger value instead of adding up. The
                            // factor 1.6 is cut at 1 by writeTexture(), which gives each dot a
                            // flat core out to about 0.61 of its radius.
                            for (const Dot& d : dots)
                                v = std::max(v, disc(x, y, d.x, d.y, d.r) * 1.6f);
                            return v;
                        }) &&
           writeTexture(folder + "Leaf.gif", 80,
                        [](float x, float y) {
                            // A leaf along the diagonal with a lighter vein.
                            const float u = (x + y) * 0.7071f - 0.7071f;
                            // u runs along the diagonal and w across it, both 0 at the picture's
                            // centre.
                            const float w = (x - y) * 0.7071f;
                            // The half width is 0.22 in the middle and reaches 0 at u = 0.67, just
                            // short of the corners at 0.707.
                            const float half = 0.22f * (1.0f - (u * u) / 0.45f);
                            // Testing half first also keeps the division below away from zero.
                            if (half <= 0.0f || std::fabs(w) > half)
                                return 0.0f;
                            return std::fabs(w) < 0.012f ? 0.55f : 0.95f - 0.4f * std::fabs(w) / half;
                        }) &&
           writeTexture(folder + "Star.gif", 64, [](float x, float y) {
               const float a = std::atan2(y - 0.5f, x - 0.5f);
               const float r = std::hypot(x - 0.5f, y - 0.5f);
               // The cosine peaks every 72 degrees, which makes five points. The edge lies between
               // 0.22 and 0.46, inside the picture's half width of 0.5, and the cube narrows the
               // points.
               const float edge = 0.22f + 0.24f * std::pow(std::fabs(std::cos(2.5f * a)), 3.0f);
               return r < edge ? 1.0f - r / edge * 0.5f : 0.0f;
           });
}

// The folder and file name are simply joined, so folder must end in a slash.
bool save(const std::string& folder, const char* file, const std::vector<CPaintBrush>& brushes)
{
    CBrushSet set;
    for (const CPaintBrush& b : brushes)
        set.push_back(b);
    // Must stay a named local: it has to be alive while SaveBrushList runs, and a temporary would
    // end before that call.
    const qm::ScopedFormatVersion format(qm::kDataFileFormatVersion);
    return SaveBrushList(set, folder + file) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <install folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const std::string data = root + "/Data/";
    const std::string textures = root + "/BrushTexture/";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(textures);

    // Fields left out keep the Shape defaults, so Round 10 has spacing 25 and density 0.9. The
    // named fields must follow the order of their declaration in Shape.
    const std::vector<CPaintBrush> standard = {
        make("Round 4", {.size = 4.0f, .spacing = 20.0f}),
        make("Round 10", {.size = 10.0f}),
        make("Round 20", {.size = 20.0f}),
        make("Round 40", {.size = 40.0f}),
        make("Soft 24", {.size = 24.0f, .softness = 90.0f}),
        make("Flat 24", {.size = 24.0f, .aspect = 0.3f, .angle = 45.0f, .spacing = 10.0f}),
        make("Square 14", {.size = 14.0f, .tip = kTipRectangular}),
        make("Bristle 30", {.size = 30.0f, .style = kBrushStyleBristle, .distribute = 0.5f}),
        make("Chalk 24", {.size = 24.0f, .style = kBrushStyleChalk, .density = 0.6f}),
        make("Oil Paint 28", {.size = 28.0f, .style = kBrushStyleOilPaint}),
        make("Chinese Brush 26", {.size = 26.0f, .style = kBrushStyleChineseBrush, .softness = 160.0f}),
        make("Crayon 18", {.size = 18.0f, .style = kBrushStyleCrayon, .density = 0.7f}),
        make("CharCoal 22", {.size = 22.0f, .style = kBrushStyleCharCoal, .density = 0.5f}),
    };
    const std::vector<CPaintBrush> air = {
        make("Air 12", {.size = 12.0f, .spacing = 8.0f, .softness = 40.0f}),
        make("Air 30", {.size = 30.0f, .spacing = 8.0f, .softness = 40.0f}),
        make("Air 60", {.size = 60.0f, .spacing = 6.0f, .softness = 30.0f}),
        make("Mist 90", {.size = 90.0f, .spacing = 5.0f, .softness = 15.0f}),
        make("Feather 40", {.size = 40.0f, .aspect = 0.5f, .spacing = 8.0f, .softness = 60.0f}),
    };
    const std::vector<CPaintBrush> fx = {
        make("Ribbon", {.size = 30.0f, .aspect = 0.15f, .spacing = 5.0f, .track = 1}),
        make("Pen Nib", {.size = 16.0f, .aspect = 0.25f, .angle = 30.0f, .spacing = 5.0f}),
        make("Dots", {.size = 10.0f, .spacing = 250.0f}),
        make("Squares", {.size = 12.0f, .spacing = 200.0f, .tip = kTipRectangular}),
        make("Dry Bristle", {.size = 36.0f, .style = kBrushStyleBristle, .density = 0.4f, .distribute = 0.8f}),
        make("Scratch", {.size = 26.0f, .style = kBrushStyleCharCoal, .density = 0.25f}),
    };
    const std::vector<CPaintBrush> solid = {
        make("Grain", {.texture = "Grain.gif", .textureSize = 48.0f}),
        make("Splatter", {.spacing = 60.0f, .texture = "Splatter.gif", .textureSize = 64.0f}),
        make("Leaf", {.spacing = 120.0f, .track = 1, .texture = "Leaf.gif", .textureSize = 56.0f}),
        make("Star", {.spacing = 150.0f, .texture = "Star.gif", .textureSize = 40.0f}),
    };
    // Set before the first write, so that a lookup of the program folder during the writes gives
    // the install folder.
    qm::SetAppDirOverride(root);
    const bool ok = writeTextures(textures) && save(data, kBrushSetDefault, standard) &&
                    save(data, kBrushSetAir, air) && save(data, kBrushSetFX, fx) && save(data, kBrushSetSolid, solid);
    if (!ok) {
        std::fprintf(stderr, "cannot write the brush sets under %s\n", root.c_str());
        return 1;
    }
    std::printf("brush sets and tip textures written under %s\n", root.c_str());
    return 0;
}
