// A paint object as a user works on it: a photo-like picture, a brush
// stroke recorded for undo, an elliptic selection lifted into a floating
// piece, moved and turned over the picture, written as a PNG. The raw record
// (clipboard and undo form) is stored and read back with the piece, and the
// stroke is undone and redone byte for byte on a second object.
//   qm_painter_demo [output.png]   (default painter_demo.png)
#include "bench/support/png_page.h"
#include "geometry/matrix3.h"
#include "platform/archive.h"
#include "platform/data_folder.h"
#include "render/brushes/paint_brush.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_step.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The program checks its own work while it makes a picture: main takes copies of the pixels around
// the stroke, the undo and the redo, and compares them. It then lifts, moves and turns a piece of
// the same object, writes the PNG, and sends the object through a store and a load in memory. A
// mismatch or a failed PNG sets the exit status to 1 but lets the later steps run. The scene lives
// in an inner block so that it is gone before its data folder is removed.
constexpr int kWidth = 480;
constexpr int kHeight = 320;

CPixelBuffer photo()
{
    CPixelBuffer b(qm::Rect{0, 0, kWidth, kHeight});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The sums stay inside a byte: red 20 to 220, green 20 to 200, blue 70 to 230. So no
            // channel spills into its neighbour when they are shifted together below.
            const int r = static_cast<int>(120 + 100 * std::sin(x / 60.0));
            const int g = static_cast<int>(110 + 90 * std::cos(y / 45.0));
            const int bl = static_cast<int>(150 + 80 * std::sin((x + y) / 90.0));
            b.Data()[y * kWidth + x] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(bl);
        }
    return b;
}

void stroke(CPainterObject& p)
{
    CPaintBrush brush;
    brush.m_size = 18.0f;
    brush.m_material.m_color = 0xFFB01818u;
    brush.PrepareStamp();
    // Declared before the first segment and closed by the return, so the entire stroke is one
    // record and main can undo it with a single call.
    qm::UndoStep step = qm::UndoStep::Pixels(p, qm::PixelStepMode::Strokes);
    std::vector<qm::Point> pending;
    float angle = 0.0f;
    const qm::Point pts[] = {{40, 260}, {140, 200}, {240, 250}, {340, 170}, {440, 220}};
    // pending and angle pass from segment to segment; only the first call is told that the stroke
    // begins.
    for (size_t i = 1; i < std::size(pts); ++i)
        angle = p.PaintBrushSegment(brush, pts[i - 1], pts[i], i == 1, pending, angle);
}

void selectEllipse(CScene& scene, float cx, float cy, float rx, float ry)
{
    CPointFArray ring;
    for (int i = 0; i < 64; ++i) {
        // The 64 points run from 0 to just short of a full turn, so the first is not repeated at
        // the end. With the values main passes, i = 16 is a quarter turn and gives (120, 160).
        const double a = i * 2 * M_PI / 64;
        ring.Add(CPointF(static_cast<float>(cx + rx * std::cos(a)), static_cast<float>(cy + ry * std::sin(a))));
    }
    scene.GetSelectionArea().SetFromPathArray({ring});
}

std::vector<uint32_t> pixelsOf(const CPainterObject& p)
{
    // A copy and not a view, so what main keeps does not change with later edits.
    return std::vector<uint32_t>(p.GetPixels().Data(), p.GetPixels().Data() + p.GetPixels().PixelCount());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "painter_demo.png";
    std::string folder = (std::filesystem::temp_directory_path() / "qm-painter-demo-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    qm::SetAppDirOverride(folder);
    int status = 0;
    {
        // Everything that may use the data folder lives in this block and is destroyed at its end,
        // before the override is withdrawn and the folder deleted.
        CScene scene;
        qm::CommandManagerOf(scene);
        auto made = std::make_unique<CPainterObject>();
        made->CreateFromPixels(photo());
        // Taken before the move, since made is empty afterwards; the scene owns the object.
        CPainterObject* p = made.get();
        scene.AddObject(std::move(made));

        const std::vector<uint32_t> plain = pixelsOf(*p);
        stroke(*p);
        const std::vector<uint32_t> painted = pixelsOf(*p);
        // Read before the undo, while the stroke is the only thing done to the object since it was
        // added. It is printed beside the whole buffer, 480 * 320 * 4 = 614,400 bytes.
        const uint64_t strokeBytes = qm::CommandManagerOf(scene).GetUndoRing().GetByteCount();
        qm::CommandManagerOf(scene).Undo();
        const bool undone = pixelsOf(*p) == plain;
        qm::CommandManagerOf(scene).Redo();
        const bool redone = pixelsOf(*p) == painted;
        std::printf("stroke: undo record %llu bytes of %zu; undo restores: %s; redo restores: %s\n",
                    static_cast<unsigned long long>(strokeBytes), p->GetPixels().PixelCount() * 4,
                    undone ? "yes" : "no", redone ? "yes" : "no");
        if (!undone || !redone)
            status = 1;

        // Lift an ellipse around (120, 110), carry it right and down, turn it.
        selectEllipse(scene, 120.0f, 110.0f, 70.0f, 50.0f);
        p->FreeSelectionMask();
        if (!p->LiftFloatingPiece(nullptr)) {
            std::fprintf(stderr, "nothing lifted\n");
            return 1;
        }
        p->MoveFloatingPiece(200, 40);
        // Read after the move, so the centre worked out below is that of the piece where it now
        // lies. The ellipse spans about 50 to 190 by 60 to 160, and the move by (200, 40) puts its
        // centre near (320, 150).
        const qm::Rect fr = p->GetFloatingPixels()->m_rect;
        CMatrix3 turn, t;
        // Three matrices are combined in order: centre to the origin, turn by 25 degrees, origin
        // back to the centre. Without the outer two the piece would swing around the picture's
        // corner instead of turning in place.
        turn.SetTranslation(CPointF(-(fr.left + fr.right) / 2.0f, -(fr.top + fr.bottom) / 2.0f));
        t.SetRotation(25.0f);
        turn.Multiply(t);
        t.SetTranslation(CPointF((fr.left + fr.right) / 2.0f, (fr.top + fr.bottom) / 2.0f));
        turn.Multiply(t);
        p->TransformFloatingPiece(turn);

        if (!qm::bench::writePngOverWhite(p->GetPixels().Data(), kWidth, kHeight, 10, out)) {
            std::fprintf(stderr, "could not write %s\n", out.c_str());
            status = 1;
        } else {
            std::printf("wrote %s (%d x %d: the stroke, the hole left by the lift, the piece moved and turned)\n",
                        out.c_str(), kWidth, kHeight);
        }

        // The clipboard and undo form keeps the piece and its underlay.
        qm::MemoryStream stream;
        {
            qm::Archive ar(stream, qm::Archive::Mode::Store);
            p->Serialize(ar);
            // Pushes out what the archive still buffers, so the stream holds the full record
            // before it is rewound and read.
            ar.flush();
        }
        // Storing left the position at the end; loading has to start at the first byte.
        stream.rewind();
        CPainterObject copy;
        {
            qm::Archive ar(stream, qm::Archive::Mode::Load);
            // The same method stores and loads, and the archive's mode decides which, so the two
            // sides keep one field order.
            copy.Serialize(ar);
        }
        // Both conditions are needed: equal pixels alone would not show that the piece is still
        // floating in the copy.
        const bool same = copy.HasFloatingPiece() && pixelsOf(copy) == pixelsOf(*p);
        std::printf("raw record: %zu bytes, floating piece read back: %s\n", stream.bytes().size(),
                    same ? "yes" : "no");
        if (!same)
            status = 1;
    }
    qm::SetAppDirOverride("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
