// A long random edit session over every command that changes the picture:
// new objects of every kind, delete, stacking, group and ungroup,
// alignment, moves and sizes, brush strokes, pixel delete, cut and paste,
// selection-area changes, trims, conversions and filters. Each step is
// undone and redone at once and the picture compared with what it was; at
// every checkpoint the whole stretch since the last one is undone step by
// step and redone again, each picture compared with the one recorded on
// the way. The picture is the project file's body with the objects'
// selection flags left out (choosing objects is no edit), and the
// selection area where undo is meant to give it back.
//
// QM_SOAK_STEPS sets the steps per seed (a few hundred by default),
// QM_SOAK_SEEDS the seeds ("1,2,3").
#include "app/core/app_ids.h"
#include "app/commands/edit_commands.h"
#include "filters/framework/filter_ids.h"
#include "filters/framework/filter_registry.h"
#include "filters/list/filter_list.h"
#include "render/brushes/paint_brush.h"
#include "platform/archive.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/star_object.h"
#include "scene/selection/selection_ids.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_step.h"

#include "tests/support/memory_clipboard.h"
#include "tests/support/scene_fixture_gl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultSteps = 300;
constexpr int kCheckpointEvery = 40;
constexpr int kMaxObjects = 14;
constexpr int kMirrorFilter = 30006;
constexpr int kFlipFilter = 30007;

class SoakHost : public qm::EditCommandHost
{
public:
    void focusCanvas() override {}
    qm::Clipboard* clipboard() override { return &m_clipboard; }
    std::string chooseAreaFile(qm::AreaFileDialog, const std::string&) override { return {}; }
    qm::test::MemoryClipboard m_clipboard;
};

int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::vector<unsigned> envSeeds()
{
    std::vector<unsigned> seeds;
    const char* v = std::getenv("QM_SOAK_SEEDS");
    std::stringstream in(v && *v ? v : "1,2,3");
    for (std::string item; std::getline(in, item, ',');)
        seeds.push_back(static_cast<unsigned>(std::stoul(item)));
    return seeds;
}

// What a step is compared by.
struct Picture
{
    std::vector<uint8_t> objects;
    std::vector<std::vector<CPointF>> area;
    int active = 0;
    bool operator==(const Picture&) const = default;
};

class Session
{
public:
    explicit Session(unsigned seed) : m_rng(seed)
    {
        CScene& scene = t.scene();
        // Room for every step between two checkpoints.
        scene.SetHistory(std::make_unique<CComandmanger>(scene, 2 * qm::kMaxUndoSteps));
        m_context.scene = &scene;
        qm::RegisterPaintFilters(m_registry, m_context, nullptr);
        m_brush.m_size = 9.0f;
        m_brush.m_material.m_color = 0xFFB01818u;
        m_brush.PrepareStamp();
    }

    // One random edit, undone and redone at once. False (with a message)
    // when the picture after undo or redo is not the one it must be.
    bool step(int index, std::string& failure)
    {
        chooseObjects();
        const Op& op = pickOp();
        const bool withArea = op.areaComesBack;
        const Picture before = picture(withArea);
        const int blobs = history().GetUndoRing().GetCount();
        if (std::getenv("QM_SOAK_TRACE")) {
            std::printf("step %d: %s, %d selected", index, op.name, scene().CountSelectedObjects());
            if (CPainterObject* p = selectedPainter()) {
                const CObjectTransform& tr = p->m_transform;
                std::printf(", paint object %d x %d at (%g, %g) turned %g scaled (%g, %g)", p->GetPixelRect().width(),
                            p->GetPixelRect().height(), tr.m_position.x, tr.m_position.y, tr.m_rotation, tr.m_scale.x,
                            tr.m_scale.y);
                const qm::Rect area = scene().GetSelectionArea().GetScreenBounds();
                std::printf(", area (%d, %d, %d, %d)", area.left, area.top, area.right, area.bottom);
            }
            std::printf("\n");
        }
        op.run();
        const Picture after = picture(withArea);
        const bool pushed = history().GetUndoRing().GetCount() != blobs;
        std::ostringstream where;
        where << "step " << index << " (" << op.name << ")";
        if (!pushed) {
            if (!(after == before)) {
                failure = where.str() + ": changed the picture without an undo step";
                return false;
            }
            return true;
        }
        if (!history().Undo() || !(picture(withArea) == before)) {
            failure = where.str() + ": undo does not give the picture before it back" + difference(before);
            return false;
        }
        if (!history().Redo() || !(picture(withArea) == after)) {
            failure = where.str() + ": redo does not give the picture after it back";
            return false;
        }
        m_trail.push_back({picture(false), op.name});
        return true;
    }

    // The stretch since the last checkpoint undone step by step, then
    // redone; every picture compared with the one recorded on the way.
    bool checkpoint(int index, std::string& failure)
    {
        const Picture now = picture(false);
        for (size_t i = m_trail.size(); i-- > 0;) {
            const Picture& expected = i == 0 ? m_checkpointPicture : m_trail[i - 1].picture;
            if (!history().Undo() || !(picture(false) == expected)) {
                failure = "checkpoint at step " + std::to_string(index) + ": undoing " + m_trail[i].name +
                          " back to the checkpoint differs";
                return false;
            }
        }
        if (m_trail.empty() && !(now == m_checkpointPicture)) {
            failure = "checkpoint at step " + std::to_string(index) + ": changed without steps";
            return false;
        }
        for (size_t i = 0; i < m_trail.size(); ++i) {
            if (!history().Redo() || !(picture(false) == m_trail[i].picture)) {
                failure = "checkpoint at step " + std::to_string(index) + ": redoing " + m_trail[i].name + " differs";
                return false;
            }
        }
        m_trail.clear();
        m_checkpointPicture = now;
        // The history starts again: the next stretch begins here.
        history().Clear();
        return true;
    }

    void begin()
    {
        for (int i = 0; i < 3; ++i)
            addObject(i);
        history().Clear();
        m_checkpointPicture = picture(false);
    }

    // Groups are measured through the renderer: a headless one.
    qm::test::GlTestScene t{256, 256};

private:
    struct Op
    {
        const char* name;
        std::function<bool()> applies;
        std::function<void()> run;
        // Cutting pixels lets the area go with them, and undo gives the
        // pixels back, not the area.
        bool areaComesBack = true;
    };
    struct TrailStep
    {
        Picture picture;
        std::string name;
    };

    CComandmanger& history() { return qm::CommandManagerOf(t.scene()); }
    CScene& scene() { return t.scene(); }
    int count() { return scene().GetObjectCount(); }
    int random(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }
    float coord(int n) { return static_cast<float>(random(n)); }

    Picture picture(bool withArea)
    {
        Picture p;
        std::vector<int32_t> flags;
        for (int i = 0; i < count(); ++i) {
            flags.push_back(scene().GetObjectAt(i)->m_selected);
            scene().GetObjectAt(i)->m_selected = 0;
        }
        p.objects = projectBytes();
        for (int i = 0; i < count(); ++i)
            scene().GetObjectAt(i)->m_selected = flags[static_cast<size_t>(i)];
        if (withArea) {
            const CSelectionArea& area = scene().GetSelectionArea();
            for (const CPointFArray& polygon : area.GetPolygons())
                p.area.emplace_back(polygon.begin(), polygon.end());
            p.active = area.IsActive();
        }
        return p;
    }

    // Where the picture now differs from the expected one.
    std::string difference(const Picture& expected)
    {
        const Picture now = picture(!expected.area.empty() || expected.active);
        std::ostringstream out;
        out << " (objects " << now.objects.size() << " bytes, expected " << expected.objects.size();
        size_t i = 0;
        while (i < now.objects.size() && i < expected.objects.size() && now.objects[i] == expected.objects[i])
            ++i;
        out << ", first difference at byte " << i << "; area " << (now.area == expected.area ? "same" : "differs")
            << ", objects with their record sizes:";
        for (int k = 0; k < count(); ++k)
            out << " " << scene().GetObjectAt(k)->m_kind << (scene().GetObjectAt(k)->m_selected ? "*" : "") << "/"
                << qm::test::recordBytes(*scene().GetObjectAt(k)).size();
        out << ")";
        return out.str();
    }

    // The settings and the objects as a project file holds them (a paint
    // object's record elsewhere carries the selection area too).
    std::vector<uint8_t> projectBytes()
    {
        qm::MemoryStream stream;
        {
            qm::Archive ar(stream, qm::Archive::Mode::Store);
            ar.setProjectFile(true);
            CProjectSet settings = scene().GetProjectSet();
            settings.Serialize(ar);
            ar.writeInt32(count());
            for (int i = 0; i < count(); ++i) {
                CGraphObject* o = scene().GetObjectAt(i);
                ar.writeString(o->m_kind);
                o->Serialize(ar);
            }
            ar.flush();
        }
        return stream.takeBytes();
    }

    CPainterObject* selectedPainter() { return dynamic_cast<CPainterObject*>(scene().GetSelectedObject()); }

    // A random choice of objects, no edit: mostly one, sometimes several,
    // now and then none.
    void chooseObjects()
    {
        scene().ClearSelection();
        if (count() == 0 || random(10) == 0)
            return;
        const int n = random(4) == 0 ? 1 + random(3) : 1;
        for (int i = 0; i < n; ++i)
            scene().GetObjectAt(random(count()))->SetSelected(1);
    }

    void addObject(int kind)
    {
        std::unique_ptr<CGraphObject> made;
        const float x = coord(240), y = coord(240);
        switch (kind % 4) {
        case 0: {
            auto star = std::make_unique<CStarObject>();
            star->SetSize(10.0f + coord(30));
            star->SetParameters(0.5f, 5 + random(3), 0.25f, 10.0f, 1);
            made = std::move(star);
            break;
        }
        case 1: {
            auto ellipse = std::make_unique<CElipseObject>();
            ellipse->m_pie = random(2);
            ellipse->m_endAngle = 90.0f;
            const qm::Rect box{0, 0, 10 + random(40), 10 + random(30)};
            ellipse->Rebuild(&box);
            made = std::move(ellipse);
            break;
        }
        case 2: {
            CPixelBuffer pixels(qm::Rect{0, 0, 8 + random(40), 8 + random(40)});
            for (size_t i = 0; i < pixels.PixelCount(); ++i)
                pixels.Data()[i] = 0xFF000000u | (m_rng() & 0xFFFFFFu);
            auto painter = std::make_unique<CPainterObject>();
            painter->CreateFromPixels(std::move(pixels));
            made = std::move(painter);
            break;
        }
        default:
            made = std::make_unique<qm::test::FixedPixelsObject>(4 + random(20), 4 + random(20),
                                                                 0xFF000000u | (m_rng() & 0xFFFFFFu));
            break;
        }
        made->m_transform.m_position = CPointF(x, y);
        CGraphObject* raw = made.get();
        scene().ClearSelection();
        raw->SetSelected(1);
        scene().AddObject(std::move(made));
        raw->Refresh();
        qm::UndoStep::AddedObject(scene(), *raw).End();
    }

    void runCommand(int id)
    {
        const qm::EditCommand* command = qm::findEditCommand(id);
        if (command && (!command->enabled || command->enabled(scene())))
            command->run(scene(), m_host);
    }

    bool commandEnabled(int id)
    {
        const qm::EditCommand* command = qm::findEditCommand(id);
        return command && (!command->enabled || command->enabled(scene()));
    }

    // As a selection tool sets an area: one undo step.
    void setArea()
    {
        const float l = coord(200), tp = coord(200);
        qm::UndoStep step = qm::UndoStep::SelectionArea(scene());
        qm::test::selectCanvasRect(scene(), l, tp, l + 5 + coord(60), tp + 5 + coord(60));
        scene().SelectionAreaChanged();
    }

    void move()
    {
        std::vector<int> indices;
        for (int i = 0; i < count(); ++i)
            if (scene().GetObjectAt(i)->m_selected)
                indices.push_back(i);
        qm::UndoStep step = qm::UndoStep::Transforms(scene(), indices);
        const CPointF by(coord(21) - 10.0f, coord(21) - 10.0f);
        const int turn = random(3);
        for (int i : indices) {
            CObjectTransform* tr = scene().GetObjectAt(i)->GetTransform();
            tr->m_position = CPointF(tr->m_position.x + by.x, tr->m_position.y + by.y);
            if (turn == 0)
                tr->m_rotation += 15.0f;
            else if (turn == 1)
                tr->m_scale = CPointF(tr->m_scale.x * 1.25f, tr->m_scale.y);
            scene().GetObjectAt(i)->Invalidate(1);
        }
    }

    void stroke()
    {
        CPainterObject& p = *selectedPainter();
        const qm::Rect r = p.GetPixelRect();
        qm::UndoStep step = qm::UndoStep::Pixels(p, qm::PixelStepMode::Strokes);
        std::vector<qm::Point> pending;
        float angle = 0.0f;
        qm::Point from{random(r.width()), random(r.height())};
        for (int i = 0; i < 3; ++i) {
            const qm::Point to{random(r.width()), random(r.height())};
            angle = p.PaintBrushSegment(m_brush, from, to, i == 0, pending, angle);
            from = to;
        }
    }

    const Op& pickOp()
    {
        static const int kStacking[] = {qm::kCmdBringForward, qm::kCmdSendBackward, qm::kCmdBringToFront,
                                        qm::kCmdSendToBack};
        static const int kAligning[] = {qm::kCmdAlignLeft, qm::kCmdAlignRight, qm::kCmdAlignTop,
                                        qm::kCmdAlignBottom, qm::kCmdAlignCenter};
        if (m_ops.empty()) {
            auto cmd = [this](int id) { return [this, id] { return commandEnabled(id); }; };
            auto run = [this](int id) { return [this, id] { runCommand(id); }; };
            auto painterWith = [this](bool area) {
                return [this, area] {
                    return selectedPainter() && scene().CountSelectedObjects() == 1 &&
                           (!area || !scene().GetSelectionArea().GetPolygons().empty());
                };
            };
            m_ops = {
                {"new object", [this] { return count() < kMaxObjects; }, [this] { addObject(random(4)); }},
                {"new empty paint object", [this] { return count() < kMaxObjects; },
                 run(qm::kCmdNewEmptyPaintObject)},
                {"delete", cmd(qm::kCmdDelete), run(qm::kCmdDelete)},
                {"delete graphic object", cmd(qm::kCmdDeleteGraphicObject), run(qm::kCmdDeleteGraphicObject)},
                {"stacking", [this] { return scene().GetSelectedObject() != nullptr; },
                 [this] { runCommand(kStacking[random(4)]); }},
                {"group", cmd(qm::kCmdGroup), run(qm::kCmdGroup)},
                {"ungroup", cmd(qm::kCmdUngroup), run(qm::kCmdUngroup)},
                {"align", [this] { return scene().GetSelectedObject() != nullptr; },
                 [this] { runCommand(kAligning[random(5)]); }},
                {"move, turn or scale", [this] { return scene().GetSelectedObject() != nullptr; },
                 [this] { move(); }},
                {"object size to canvas", [this] { return scene().GetSelectedObject() != nullptr; },
                 run(qm::kCmdObjectSizeToCanvas)},
                {"canvas size to object", [this] { return scene().GetSelectedObject() != nullptr; },
                 run(qm::kCmdCanvasSizeToObject)},
                {"brush stroke", painterWith(false), [this] { stroke(); }},
                {"pixel delete", painterWith(true), run(qm::kCmdDelete)},
                {"pixel cut", painterWith(true), run(qm::kCmdEditCut), false},
                // One object: each pasted object is an undo step of its own.
                {"copy and paste",
                 [this] { return scene().CountSelectedObjects() == 1 && count() < kMaxObjects; },
                 [this] {
                     scene().CopySelection(m_host.m_clipboard, 0, 0, 0);
                     runCommand(qm::kCmdEditPaste);
                 }},
                {"set area", [] { return true; }, [this] { setArea(); }},
                {"select none", cmd(qm::kCmdSelectNone), run(qm::kCmdSelectNone)},
                {"reselect", cmd(qm::kCmdReselect), run(qm::kCmdReselect)},
                {"reverse area", cmd(qm::kCmdReverseSelectionArea), run(qm::kCmdReverseSelectionArea)},
                {"select all pixels", painterWith(false), run(qm::kCmdEditSelectAll)},
                {"trim", painterWith(true), run(qm::kCmdTrimPainterObject)},
                {"convert to paint object",
                 [this] { return commandEnabled(qm::kCmdConvertToPaintObject) && !selectedPainter(); },
                 run(qm::kCmdConvertToPaintObject)},
                {"mirror filter", painterWith(false), [this] { m_registry.RunCommand(kMirrorFilter); }},
                {"flip filter", painterWith(false), [this] { m_registry.RunCommand(kFlipFilter); }},
            };
        }
        for (;;) {
            const Op& op = m_ops[static_cast<size_t>(random(static_cast<int>(m_ops.size())))];
            if (op.applies())
                return op;
            chooseObjects();
        }
    }

    std::mt19937 m_rng;
    SoakHost m_host;
    qm::FilterRunContext m_context;
    CFilterRegistry m_registry;
    CPaintBrush m_brush;
    std::vector<Op> m_ops;
    std::vector<TrailStep> m_trail;
    Picture m_checkpointPicture;
};

TEST(UndoSoak, EveryStepUndoesAndRedoesToTheSamePicture)
{
    const int steps = envInt("QM_SOAK_STEPS", kDefaultSteps);
    for (unsigned seed : envSeeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Session session(seed);
        ASSERT_TRUE(session.t.hasRenderer());
        session.begin();
        std::string failure;
        int checkpoints = 0;
        for (int i = 1; i <= steps; ++i) {
            ASSERT_TRUE(session.step(i, failure)) << failure;
            if (i % kCheckpointEvery == 0 || i == steps) {
                ASSERT_TRUE(session.checkpoint(i, failure)) << failure;
                ++checkpoints;
            }
        }
        std::printf("seed %u: %d steps, %d checkpoints, no mismatch\n", seed, steps, checkpoints);
    }
}

} // namespace
