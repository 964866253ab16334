// A long random edit session over every command that changes the picture
// (the soak itself: tests/support/undo_soak.h): new objects of every kind,
// delete, stacking, group and ungroup, alignment, moves and sizes, brush
// strokes (line-mode ones too, ending on or off the paint object), pixel
// delete, cut and paste, selection-area changes, trims, conversions and
// filters.
#include "app/commands/edit_commands.h"
#include "app/core/app_ids.h"
#include "filters/framework/filter_ids.h"
#include "filters/framework/filter_registry.h"
#include "filters/list/filter_list.h"
#include "render/brushes/paint_brush.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/star_object.h"
#include "scene/selection/selection_ids.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_step.h"
#include "tools/brush_stroke.h"
#include "tools/paint_drag.h"

#include "tests/support/memory_clipboard.h"
#include "tests/support/scene_fixture_gl.h"
#include "tests/support/undo_soak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kDefaultSteps = 300;
// Checked before an operation adds an object, to keep the scene small. It is no hard limit:
// ungroup is not held to it.
constexpr int kMaxObjects = 14;
constexpr int kMirrorFilter = 30006;
constexpr int kFlipFilter = 30007;

// Stands in for the program's window so that commands run without one. The clipboard lives in
// memory, so cut, copy and paste stay within the session and leave the system's clipboard alone.
class SoakHost : public qm::EditCommandHost
{
public:
    void focusCanvas() override {}
    qm::Clipboard* clipboard() override { return &m_clipboard; }
    std::string chooseAreaFile(qm::AreaFileDialog, const std::string&) override { return {}; }
    qm::test::MemoryClipboard m_clipboard;
};

// Groups are measured through the renderer: a headless one, made before the
// soak that works on its scene.
struct SoakScene
{
    // A base of its own rather than a member of Session: the soak base takes t.scene() in its
    // constructor, and bases are built before members.
    qm::test::GlTestScene t{256, 256};
};

// A random edit session: the constructor prepares scene, filters and brush, and Ops gives the soak
// its table of operations. SoakScene must stay the first base, because bases are built in the
// order written and the second one uses the scene of the first.
class Session : private SoakScene, public qm::test::UndoSoak
{
public:
    explicit Session(unsigned seed) : UndoSoak(t.scene(), seed)
    {
        CScene& scene = t.scene();
        // Room for every step between two checkpoints.
        scene.SetHistory(std::make_unique<CComandmanger>(scene, 2 * qm::kMaxUndoSteps));
        // Filters reach the picture through this context, so the scene must be set before one is
        // run.
        m_filters->context.scene = &scene;
        qm::RegisterPaintFilters(m_registry, m_filters);
        m_brush.m_size = 9.0f;
        m_brush.m_material.m_color = 0xFFB01818u;
        // Comes after size and colour, since the stamp is made from them; changing either later
        // calls for preparing it again.
        m_brush.PrepareStamp();
        // Kinds 0, 1 and 2 give a star, an ellipse and a paint object to start with, so operations
        // on a selected paint object are possible from the first step.
        for (int i = 0; i < 3; ++i)
            addObject(i);
        // Comes last, so the session begins from the finished starting scene.
        Begin();
    }

    // SoakScene is a private base, so the test cannot ask t itself.
    bool hasRenderer() { return t.hasRenderer(); }

private:
    CScene& scene() { return t.scene(); }
    int count() { return scene().GetObjectCount(); }
    int random(int n) { return Random(n); }
    float coord(int n) { return Coord(n); }

    // Gives the state of the selected paint object as text that begins with a comma, to be added
    // to a longer message. Without such an object it is empty.
    std::string Describe() override
    {
        CPainterObject* p = selectedPainter();
        if (!p)
            return {};
        const CObjectTransform& tr = p->m_transform;
        const qm::Rect area = scene().GetSelectionArea().GetScreenBounds();
        return ", paint object " + std::to_string(p->GetPixelRect().width()) + " x " +
               std::to_string(p->GetPixelRect().height()) + " at (" + std::to_string(tr.m_position.x) + ", " +
               std::to_string(tr.m_position.y) + ") turned " + std::to_string(tr.m_rotation) + ", area (" +
               std::to_string(area.left) + ", " + std::to_string(area.top) + ", " + std::to_string(area.right) + ", " +
               std::to_string(area.bottom) + ")";
    }

    // Null both when nothing is selected and when the selected object is of another kind, so it
    // also serves as the test for a paint object.
    CPainterObject* selectedPainter() { return dynamic_cast<CPainterObject*>(scene().GetSelectedObject()); }

    // Adds one object, leaves it as the sole selection and records a single undo step. Kinds wrap
    // round at four.
    void addObject(int kind)
    {
        std::unique_ptr<CGraphObject> made;
        // Drawn ahead of the switch, so every kind takes its position from the same place in the
        // random sequence.
        const float x = coord(240), y = coord(240);
        switch (kind % 4) {
        case 0:
            made = RandomStar(30);
            break;
        case 1: {
            auto ellipse = std::make_unique<CElipseObject>();
            ellipse->m_pie = random(2);
            ellipse->m_endAngle = 90.0f;
            const qm::Rect box{0, 0, 10 + random(40), 10 + random(30)};
            ellipse->Rebuild(&box);
            made = std::move(ellipse);
            break;
        }
        case 2:
            made = RandomPaintObject(8, 40);
            break;
        default:
            // The high byte is forced to FF, so the random colour is always opaque.
            made = std::make_unique<qm::test::FixedPixelsObject>(4 + random(20), 4 + random(20),
                                                                 0xFF000000u | (Bits() & 0xFFFFFFu));
            break;
        }
        made->m_transform.m_position = CPointF(x, y);
        // Taken before the object is moved into the scene; made is null after that, while
        // selection, refresh and undo still need the object.
        CGraphObject* raw = made.get();
        scene().ClearSelection();
        raw->SetSelected(1);
        scene().AddObject(std::move(made));
        raw->Refresh();
        // The step describes an object that is already in the scene, so it comes after AddObject.
        // It is ended at once, since no further change belongs to it.
        qm::UndoStep::AddedObject(scene(), *raw).End();
    }

    // An unknown or disabled command is passed over without a word, and one without an enabled
    // function counts as enabled. The check is needed here too: stacking and alignment choose
    // their command at random after a looser test of the selection alone.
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

    // As a selection tool sets an area of the selected paint object: one
    // undo step.
    void setArea()
    {
        // The added 5 keeps the rectangle from collapsing when the random part of a side comes out
        // as 0.
        const float l = coord(200), tp = coord(200);
        // Opened before the area changes, so that it holds the old one, and kept in scope until
        // the change has been announced.
        qm::UndoStep step = qm::UndoStep::SelectionArea(scene());
        qm::test::selectCanvasRect(scene(), l, tp, l + 5 + coord(60), tp + 5 + coord(60));
        scene().SelectionAreaChanged();
    }

    void move()
    {
        // The indices are gathered first because the undo step needs the full list before any
        // transform is touched.
        std::vector<int> indices;
        for (int i = 0; i < count(); ++i)
            if (scene().GetObjectAt(i)->m_selected)
                indices.push_back(i);
        qm::UndoStep step = qm::UndoStep::Transforms(scene(), indices);
        // One shift for the whole selection, up to about 10 either way, so the selected objects
        // keep their places relative to each other.
        const CPointF by(coord(21) - 10.0f, coord(21) - 10.0f);
        // 0 also turns by 15 degrees, 1 also stretches the width by a quarter, and 2 moves only.
        // Scaling one axis alone gives uneven sizes that later steps must cope with.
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
        // Dereferenced without a check: the operation is offered only through painterWith, which
        // asks for a selected paint object.
        CPainterObject& p = *selectedPainter();
        const qm::Rect r = p.GetPixelRect();
        qm::UndoStep step = qm::UndoStep::Pixels(p, qm::PixelStepMode::Strokes);
        // Shared by all three segments. Each call gets what the one before left in pending and the
        // angle it returned, so the segments make one continuous stroke.
        std::vector<qm::Point> pending;
        float angle = 0.0f;
        // Points are in the paint object's own pixels, from 0 to one less than its width and
        // height, whatever its position or rotation.
        qm::Point from{random(r.width()), random(r.height())};
        for (int i = 0; i < 3; ++i) {
            const qm::Point to{random(r.width()), random(r.height())};
            // The fourth argument is true for the first segment alone, the one that starts the
            // stroke.
            angle = p.PaintBrushSegment(m_brush, from, to, i == 0, pending, angle);
            from = to;
        }
    }

    // A line-mode stroke as the brush tool runs it: the line follows the
    // pointer from the press, each move replacing the last line. The press
    // lies left of the paint object, the moves around it, and half the
    // strokes end left of it again, so that the last line lays no dab after
    // earlier ones did.
    void lineStroke()
    {
        CPainterObject& p = *selectedPainter();
        qm::Rect box;
        p.GetBoundingRect(box, p.m_transform, scene().GetObjectViews());
        // Reaches 20 pixels beyond the box: for a box 100 wide, x runs from left - 20 to right +
        // 19. The line can therefore start, cross or end outside the object.
        auto around = [&] {
            return qm::Point{box.left - 20 + random(box.width() + 40), box.top - 20 + random(box.height() + 40)};
        };
        // 12 to 31 pixels left of the box, further out than the brush size of 9.
        auto leftOf = [&] { return qm::Point{box.left - 12 - random(20), box.top + random(box.height() + 1)}; };
        // Must be opened before the stroke is made, since the press may already change pixels.
        // Being declared first, it also outlives the stroke.
        qm::UndoStep step = qm::UndoStep::Pixels(p, qm::LinePixelMode(1));
        qm::BrushStroke line(p, m_brush, leftOf(), 0, 1);
        // One to three moves, so at least one line is drawn before the stroke may leave the
        // object.
        for (int i = 1 + random(3); i > 0; --i)
            line.Step(around(), false, qm::PressurePair{});
        if (random(2))
            line.Step(leftOf(), false, qm::PressurePair{});
        // Ends the stroke while the undo step is still open, so whatever it writes last falls into
        // the same step.
        line.Finish();
    }

    const std::vector<qm::test::SoakOp>& Ops() override
    {
        static const int kStacking[] = {qm::kCmdBringForward, qm::kCmdSendBackward, qm::kCmdBringToFront,
                                        qm::kCmdSendToBack};
        static const int kAligning[] = {qm::kCmdAlignLeft, qm::kCmdAlignRight, qm::kCmdAlignTop, qm::kCmdAlignBottom,
                                        qm::kCmdAlignCenter};
        // The table is built on first use and then kept. Its functions hold this, so a Session
        // must not be copied or moved once it is filled.
        if (m_ops.empty()) {
            // The id is captured by value, as it is a parameter that is gone by the time the
            // returned function runs.
            auto cmd = [this](int id) { return [this, id] { return commandEnabled(id); }; };
            auto run = [this](int id) { return [this, id] { runCommand(id); }; };
            // Asks for a paint object as the sole selection, and with true also for a selection
            // area that is not empty.
            auto painterWith = [this](bool area) {
                return [this, area] {
                    return selectedPainter() && scene().CountSelectedObjects() == 1 &&
                           (!area || !scene().GetSelectionArea().GetPolygons().empty());
                };
            };
            // Each entry pairs a name with a test of whether it can run now and the action itself.
            // "pixel delete" runs the same command as "delete"; its stricter test makes sure that
            // deleting inside an area gets its own share of the steps.
            m_ops = {
                {"new object", [this] { return count() < kMaxObjects; }, [this] { addObject(random(4)); }},
                {"new empty paint object", [this] { return count() < kMaxObjects; }, run(qm::kCmdNewEmptyPaintObject)},
                {"delete", cmd(qm::kCmdDelete), run(qm::kCmdDelete)},
                {"delete graphic object", cmd(qm::kCmdDeleteGraphicObject), run(qm::kCmdDeleteGraphicObject)},
                {"stacking", [this] { return scene().GetSelectedObject() != nullptr; },
                 [this] { runCommand(kStacking[random(4)]); }, true, true},
                {"group", cmd(qm::kCmdGroup), run(qm::kCmdGroup)},
                {"ungroup", cmd(qm::kCmdUngroup), run(qm::kCmdUngroup)},
                {"align", [this] { return scene().GetSelectedObject() != nullptr; },
                 [this] { runCommand(kAligning[random(5)]); }},
                {"move, turn or scale", [this] { return scene().GetSelectedObject() != nullptr; }, [this] { move(); }},
                {"object size to canvas", [this] { return scene().GetSelectedObject() != nullptr; },
                 run(qm::kCmdObjectSizeToCanvas)},
                {"canvas size to object", [this] { return scene().GetSelectedObject() != nullptr; },
                 run(qm::kCmdCanvasSizeToObject)},
                {"brush stroke", painterWith(false), [this] { stroke(); }},
                {"line-mode brush stroke", painterWith(false), [this] { lineStroke(); }},
                {"pixel delete", painterWith(true), run(qm::kCmdDelete)},
                {"pixel cut", painterWith(true), run(qm::kCmdEditCut), false},
                // One object: each pasted object is an undo step of its own.
                {"copy and paste", [this] { return scene().CountSelectedObjects() == 1 && count() < kMaxObjects; },
                 [this] {
                     // Copying goes straight to the scene with the host's clipboard, the same one
                     // the paste command gets through clipboard().
                     scene().CopySelection(m_host.m_clipboard, 0, 0, 0);
                     runCommand(qm::kCmdEditPaste);
                 }},
                {"set area", painterWith(false), [this] { setArea(); }},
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
        return m_ops;
    }

    SoakHost m_host;
    // Shared with the filter registry. Its context points at the scene of the SoakScene base,
    // which is destroyed after the members and so outlives it.
    std::shared_ptr<qm::FilterRunHost> m_filters = std::make_shared<qm::FilterRunHost>();
    CFilterRegistry m_registry;
    CPaintBrush m_brush;
    std::vector<qm::test::SoakOp> m_ops;
};

TEST(UndoSoak, EveryStepUndoesAndRedoesToTheSamePicture)
{
    // The environment can ask for another length or other seeds, which allows a longer run or the
    // repeat of a single failing seed without a rebuild.
    const int steps = qm::test::SoakStepsFromEnvironment(kDefaultSteps);
    for (unsigned seed : qm::test::SoakSeedsFromEnvironment()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A new session for each seed, so a run depends on its own seed and not on what earlier
        // ones left in the scene or the history.
        Session session(seed);
        // Groups cannot be measured without a renderer, so the test stops here rather than run
        // with wrong sizes.
        ASSERT_TRUE(session.hasRenderer());
        std::string failure;
        std::printf("seed %u: ", seed);
        ASSERT_TRUE(session.Run(steps, failure)) << failure;
    }
}

} // namespace
