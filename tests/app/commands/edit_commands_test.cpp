// The edit command table over a scene without a window: what each command
// changes and that one undo takes it back, the menu rules for typical
// selections, the canvas and object sizes, and the area files.
#include "app/commands/edit_commands.h"

#include "app/core/app_ids.h"
#include "platform/data_folder.h"
#include "scene/objects/compound_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/painter_pixels.h"
#include "scene/objects/text_object.h"
#include "scene/selection/selection_ids.h"

#include "tests/support/memory_clipboard.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using qm::Rect;
using qm::test::TestScene;

// Stands in for the window side of the commands. What they ask for (clipboard, file path) is
// answered from fields a test sets beforehand, and what they do to the window (focus, dialogs) is
// recorded for the test to check afterwards.
class FakeHost : public qm::EditCommandHost
{
public:
    void focusCanvas() override { ++m_focused; }
    // A null pointer plays a platform without a clipboard; m_hasClipboard switches to it while the
    // object itself stays alive.
    qm::Clipboard* clipboard() override { return m_hasClipboard ? &m_clipboard : nullptr; }
    std::string chooseAreaFile(qm::AreaFileDialog kind, const std::string& initialFolder) override
    {
        // The answer is m_path for either kind of dialog, so a test must set it before each load
        // or save. An empty m_path plays a cancelled dialog.
        m_dialogs.push_back({kind, initialFolder});
        return m_path;
    }

    struct Dialog
    {
        qm::AreaFileDialog kind;
        std::string folder;
    };
    std::string m_path;
    std::vector<Dialog> m_dialogs;
    // Counts calls instead of keeping a flag; tests only ask whether it is above zero.
    int m_focused = 0;
    bool m_hasClipboard = true;
    qm::test::MemoryClipboard m_clipboard;
};

// Runs the command without asking its enabled rule, so a test can also run one that the menu would
// grey out. The assertion leaves only this helper on an unknown id; the calling test goes on.
void run(CScene& scene, qm::EditCommandHost& host, int id)
{
    const qm::EditCommand* command = qm::findEditCommand(id);
    ASSERT_NE(command, nullptr) << id;
    command->run(scene, host);
}

// A command without a rule of its own counts as enabled, and an id missing from the table as
// disabled.
bool enabled(CScene& scene, int id)
{
    const qm::EditCommand* command = qm::findEditCommand(id);
    return command && (!command->enabled || command->enabled(scene));
}

// Adds an unselected paint object filled with one opaque colour, so a cleared pixel stands out at
// once. The position is the object's centre: 40 x 30 at (60, 50) covers canvas x 40 to 80 and y 35
// to 65. The scene takes the object over; the returned pointer is only borrowed.
CPainterObject* addPainter(TestScene& t, int w, int h, float x, float y)
{
    CPixelBuffer pixels(Rect{0, 0, w, h});
    pixels.Fill(0xFF336699u);
    auto painter = std::make_unique<CPainterObject>();
    painter->CreateFromPixels(std::move(pixels));
    painter->m_transform.m_position = CPointF(x, y);
    return static_cast<CPainterObject*>(t.add(std::move(painter)));
}

Rect areaRect(CScene& scene)
{
    // Without an area there is no mask. The empty rectangle then makes a comparison fail instead
    // of the test crashing.
    const CMaskBuffer* mask = scene.GetSelectionArea().GetMask();
    return mask ? MaskRect(*mask) : Rect{};
}

// The mask byte at (x, y) of the mask's own space; 0 outside it.
int maskByte(const CMaskBuffer& mask, int x, int y)
{
    // The mask has an origin of its own, which may be negative, so the point is first moved to the
    // buffer's column and row. Bytes lie row by row, one for each pixel.
    const int col = x - mask.m_x, row = y - mask.m_y;
    if (col < 0 || row < 0 || col >= mask.m_width || row >= mask.m_height)
        return 0;
    return mask.Data()[row * mask.m_width + col];
}

// Everything an edit may change: the objects' records (selection flags
// included), the canvas settings and the selection area.
struct State
{
    std::vector<uint8_t> objects;
    // Plain vectors copied out of the scene's arrays, so the snapshot does not change with the
    // area and can be compared with ==.
    std::vector<std::vector<CPointF>> area;
    // The backup polygons are compared too, so an undo that restored the visible area but not its
    // backup would be noticed.
    std::vector<std::vector<CPointF>> backup;
    int active = 0;
    // The kinds and every paint object's pixels.
    std::vector<std::string> kinds;
    // The pixels of all paint objects run together in object order, without sizes between them.
    // They serve only to compare whole snapshots.
    std::vector<uint32_t> pixels;

    // Takes a full copy of the scene's current state. Build it at the moment to be remembered;
    // later edits do not reach it.
    explicit State(TestScene& t) : objects(t.bytes()), active(t.scene().GetSelectionArea().IsActive())
    {
        for (const CPointFArray& polygon : t.scene().GetSelectionArea().GetPolygons())
            area.emplace_back(polygon.begin(), polygon.end());
        for (const CPointFArray& polygon : t.scene().GetSelectionArea().GetBackupPolygons())
            backup.emplace_back(polygon.begin(), polygon.end());
        kinds = t.kinds();
        for (int i = 0; i < t.scene().GetObjectCount(); ++i)
            if (auto* p = dynamic_cast<CPainterObject*>(t.scene().GetObjectAt(i)))
                pixels.insert(pixels.end(), p->GetPixels().Data(), p->GetPixels().Data() + p->GetPixels().PixelCount());
    }
    // Compares every member, so a member added to the struct joins all the before and after checks
    // by itself.
    bool operator==(const State&) const = default;
};

// The text object comes back unselected; callers select it themselves when the case needs that.
CGraphObject* addText(TestScene& t)
{
    CTextStyle style;
    style.m_text = "ab";
    style.m_font.m_width = style.m_font.m_height = 40;
    auto text = std::make_unique<CTextObject>();
    text->SetTextStyle(style);
    text->m_transform.m_position = CPointF(100.0f, 80.0f);
    return t.add(std::move(text));
}

// Three objects side by side, the middle one a group of two; `select`
// says which to select.
void threeObjects(TestScene& t, std::vector<int> select)
{
    // Each object has its own size and x position. After a reorder, m_position.x therefore tells
    // which object now stands at an index.
    t.addFixed(20, 20, 10, 10, 0xFFFF0000u);
    t.addFixed(60, 40, 12, 8, 0xFF00FF00u);
    t.addFixed(100, 70, 6, 14, 0xFF0000FFu);
    for (int i : select)
        t.scene().GetObjectAt(i)->SetSelected(1);
}

// Groups straight through the scene, not through the command. Ungroup needs the new group to be
// selected, which the tests confirm by asking whether that command is enabled.
void aGroupSelected(TestScene& t)
{
    threeObjects(t, {0, 1});
    t.scene().Group(0);
}

// The paint object covers canvas x 40 to 80 and y 35 to 65, and the area x 50 to 70 and y 40 to
// 60. The area thus lies wholly inside, with pixels left around it that an edit must not touch.
// The fixed object comes first, so the paint object is at index 1.
void aPainterWithArea(TestScene& t)
{
    t.addFixed(20, 20);
    addPainter(t, 40, 30, 60, 50)->SetSelected(1);
    qm::test::selectCanvasRect(t.scene(), 50, 40, 70, 60);
}

// --- every command: its change, and one undo takes it back ---------------------------

std::function<void(TestScene&, FakeHost&)> on(void (*setup)(TestScene&))
{
    // Adapts a setup that needs no host to the signature the case table asks for.
    return [setup](TestScene& t, FakeHost&) { setup(t); };
}

// One row of the undo table. The setup must leave the command enabled and give it something to
// change, because the loop checks both.
struct UndoCase
{
    const char* name;
    int id;
    // Runs before the history is cleared, so undo steps it makes itself do not count.
    std::function<void(TestScene&, FakeHost&)> setup;
    // Runs after the command and before the undo. It may be null, as for three of the alignments;
    // then only the general checks apply: something changed, and undo and redo work.
    std::function<void(TestScene&)> check; // what the command did
    // Cutting pixels lets the selection area go with them; undo brings the
    // pixels back, not the area.
    bool areaComesBack = true;
};

TEST(EditCommands, EachEditIsOneUndoStep)
{
    const std::vector<UndoCase> cases = {
        {"cut", qm::kCmdEditCut,
         [](TestScene& t, FakeHost&) {
             threeObjects(t, {0, 2});
         },
         [](TestScene& t) { EXPECT_EQ(t.scene().GetObjectCount(), 1); }},
        {"cut graphic objects", qm::kCmdCutGraphicObjects, on(aPainterWithArea),
         [](TestScene& t) { EXPECT_EQ(t.kinds(), std::vector<std::string>{"Fixed"}); }},
        {"cut pixels", qm::kCmdEditCut, on(aPainterWithArea),
         [](TestScene& t) {
             auto* p = static_cast<CPainterObject*>(t.scene().GetObjectAt(1));
             // The paint object's corner is at canvas (40, 35), so canvas (60, 50) is column 20,
             // row 15 of its 40 pixel wide buffer. That point is inside the area and must be empty
             // after the cut, while the object itself stays at index 1.
             EXPECT_EQ(p->GetPixels().Data()[15 * 40 + 20], 0u);
         },
         false},
        {"paste", qm::kCmdEditPaste,
         [](TestScene& t, FakeHost& host) {
             threeObjects(t, {1});
             // Fills the clipboard directly through the scene, so the case tests Paste without
             // depending on the Copy command.
             t.scene().CopySelection(host.m_clipboard, 0, 0, 0);
             // The paste selects what it adds alone; undo gives no
             // selection back.
             t.scene().ClearSelection();
         },
         [](TestScene& t) {
             ASSERT_EQ(t.scene().GetObjectCount(), 4);
             // The pasted object is appended, so with three objects before it stands at index 3.
             EXPECT_EQ(t.scene().GetSelectedObject(), t.scene().GetObjectAt(3));
         }},
        {"delete objects", qm::kCmdDelete,
         [](TestScene& t, FakeHost&) {
             threeObjects(t, {0, 2});
         },
         [](TestScene& t) { EXPECT_EQ(t.scene().GetObjectCount(), 1); }},
        {"delete pixels", qm::kCmdDelete, on(aPainterWithArea),
         [](TestScene& t) {
             auto* p = static_cast<CPainterObject*>(t.scene().GetObjectAt(1));
             EXPECT_EQ(t.scene().GetObjectCount(), 2);
             EXPECT_EQ(p->GetPixels().Data()[15 * 40 + 20], 0u); // canvas (60, 50)
             // The first pixel is canvas (40, 35), outside the area, and must keep its colour.
             EXPECT_EQ(p->GetPixels().Data()[0], 0xFF336699u);
         }},
        {"delete graphic object", qm::kCmdDeleteGraphicObject, on(aPainterWithArea),
         [](TestScene& t) { EXPECT_EQ(t.kinds(), std::vector<std::string>{"Fixed"}); }},
        {"select all pixels", qm::kCmdEditSelectAll,
         [](TestScene& t, FakeHost&) { addPainter(t, 40, 30, 60, 50)->SetSelected(1); },
         [](TestScene& t) {
             ASSERT_EQ(t.scene().GetSelectionArea().GetPolygons().size(), 1u);
             EXPECT_EQ(areaRect(t.scene()), (Rect{40, 35, 80, 65}));
         }},
        {"reverse area", qm::kCmdReverseSelectionArea,
         [](TestScene& t, FakeHost&) { qm::test::selectCanvasRect(t.scene(), 10, 10, 20, 20); },
         [](TestScene& t) {
             // The 10 x 10 area turns into a hole in everything else, so the bounds of the mask
             // grow to the whole 256 x 256 canvas.
             EXPECT_EQ(areaRect(t.scene()), (Rect{0, 0, 256, 256}));
         }},
        {"select none", qm::kCmdSelectNone,
         [](TestScene& t, FakeHost&) { qm::test::selectCanvasRect(t.scene(), 10, 10, 20, 20); },
         [](TestScene& t) { EXPECT_TRUE(t.scene().GetSelectionArea().GetPolygons().empty()); }},
        {"reselect", qm::kCmdReselect,
         [](TestScene& t, FakeHost&) {
             qm::test::selectCanvasRect(t.scene(), 10, 10, 20, 20);
             // Reselect needs an area that was let go before. Drawing one and dropping it straight
             // away provides that.
             t.scene().GetSelectionArea().SelectNone();
         },
         [](TestScene& t) { EXPECT_EQ(t.scene().GetSelectionArea().GetPolygons().size(), 1u); }},
        {"convert to paint object", qm::kCmdConvertToPaintObject, [](TestScene& t, FakeHost&) { threeObjects(t, {1}); },
         [](TestScene& t) {
             EXPECT_EQ(t.kinds(), (std::vector<std::string>{"Fixed", "Painter", "Fixed"}));
         }},
        {"convert text to figure text", qm::kCmdConvertTextToFigureText,
         [](TestScene& t, FakeHost&) {
             threeObjects(t, {});
             addText(t)->SetSelected(1);
         },
         [](TestScene& t) { EXPECT_EQ(t.kinds().back(), "Figure Text"); }},
        {"trim", qm::kCmdTrimPainterObject, on(aPainterWithArea),
         [](TestScene& t) {
             auto* p = static_cast<CPainterObject*>(t.scene().GetObjectAt(1));
             // The 40 x 30 pixels shrink to the area's size, 70 - 50 by 60 - 40.
             EXPECT_EQ(p->GetPixelRect().width(), 20);
             EXPECT_EQ(p->GetPixelRect().height(), 20);
         }},
        {"group", qm::kCmdGroup,
         [](TestScene& t, FakeHost&) {
             threeObjects(t, {0, 2});
         },
         [](TestScene& t) {
             // Objects 0 and 2 leave their places, so the middle one moves to index 0 and the
             // group comes after it.
             EXPECT_EQ(t.kinds(), (std::vector<std::string>{"Fixed", "Compound"}));
         }},
        {"ungroup", qm::kCmdUngroup, on(aGroupSelected),
         [](TestScene& t) {
             EXPECT_EQ(t.kinds(), (std::vector<std::string>{"Fixed", "Fixed", "Fixed"}));
         }},
        {"align left", qm::kCmdAlignLeft,
         [](TestScene& t, FakeHost&) {
             // Object 0 is 10 wide around x 20, so its left edge is at 15. Object 1 is 12 wide,
             // and aligned to that edge its centre moves from 60 to 15 + 6 = 21.
             threeObjects(t, {0, 1});
         },
         [](TestScene& t) { EXPECT_EQ(t.scene().GetObjectAt(1)->m_transform.m_position.x, 21.0f); }},
        {"align right", qm::kCmdAlignRight,
         [](TestScene& t, FakeHost&) {
             threeObjects(t, {0, 1});
         },
         nullptr},
        {"align top", qm::kCmdAlignTop,
         [](TestScene& t, FakeHost&) {
             threeObjects(t, {0, 1});
         },
         nullptr},
        {"align bottom", qm::kCmdAlignBottom,
         [](TestScene& t, FakeHost&) {
             threeObjects(t, {0, 1});
         },
         nullptr},
        {"align centre", qm::kCmdAlignCenter,
         [](TestScene& t, FakeHost&) {
             threeObjects(t, {0, 1});
         },
         nullptr},
        {"bring forward", qm::kCmdBringForward, [](TestScene& t, FakeHost&) { threeObjects(t, {0}); },
         [](TestScene& t) { EXPECT_EQ(t.scene().GetObjectAt(1)->m_transform.m_position.x, 20.0f); }},
        {"send backward", qm::kCmdSendBackward, [](TestScene& t, FakeHost&) { threeObjects(t, {2}); },
         [](TestScene& t) { EXPECT_EQ(t.scene().GetObjectAt(1)->m_transform.m_position.x, 100.0f); }},
        {"bring to front", qm::kCmdBringToFront, [](TestScene& t, FakeHost&) { threeObjects(t, {0}); },
         [](TestScene& t) { EXPECT_EQ(t.scene().GetObjectAt(2)->m_transform.m_position.x, 20.0f); }},
        {"send to back", qm::kCmdSendToBack, [](TestScene& t, FakeHost&) { threeObjects(t, {2}); },
         [](TestScene& t) { EXPECT_EQ(t.scene().GetObjectAt(0)->m_transform.m_position.x, 100.0f); }},
        {"canvas size to object", qm::kCmdCanvasSizeToObject, [](TestScene& t, FakeHost&) { threeObjects(t, {1}); },
         [](TestScene& t) {
             int size[2];
             t.scene().GetCanvasSize(size);
             // The object is 12 x 8, and the canvas takes exactly that size.
             EXPECT_EQ(size[0], 12);
             EXPECT_EQ(size[1], 8);
         }},
        {"object size to canvas", qm::kCmdObjectSizeToCanvas, [](TestScene& t, FakeHost&) { threeObjects(t, {1}); },
         [](TestScene& t) {
             Rect box;
             CGraphObject* o = t.scene().GetObjectAt(1);
             o->GetBoundingRect(box, o->m_transform, t.scene().GetObjectViews());
             // The box reaches three pixels past each side of the 256 x 256 canvas, hence -3 and
             // 259.
             EXPECT_EQ(box, (Rect{-3, -3, 259, 259}));
         }},
        {"new empty paint object", qm::kCmdNewEmptyPaintObject, [](TestScene& t, FakeHost&) { threeObjects(t, {}); },
         [](TestScene& t) {
             ASSERT_EQ(t.scene().GetObjectCount(), 4);
             // Like a pasted object, the new one is appended and becomes the selected object.
             EXPECT_EQ(t.scene().GetSelectedObject(), t.scene().GetObjectAt(3));
             EXPECT_EQ(t.kinds().back(), "Painter");
         }},
    };
    // Each case gets a scene and a host of its own, so no case sees what another left behind.
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene t;
        FakeHost host;
        c.setup(t, host);
        // run() does not look at the menu rule, so it is checked here that the setup is a state in
        // which the command is offered. A failure here ends the whole test, not just this case.
        ASSERT_TRUE(enabled(t.scene(), c.id));
        // The history must be empty now. Only then does one successful undo followed by an empty
        // history prove that the command made exactly one step.
        t.undo().Clear();
        const State before(t);
        run(t.scene(), host, c.id);
        // A command that recorded a step but did nothing would pass the undo comparison below, so
        // the change is checked first.
        EXPECT_FALSE(State(t) == before) << "nothing changed";
        if (c.check)
            c.check(t);
        // Kept for the comparison after the redo, which must give the same state as running the
        // command did.
        const State after(t);
        ASSERT_TRUE(t.undo().CanUndo());
        EXPECT_TRUE(t.undo().Undo());
        // For a pixel cut only the kinds and the pixels are compared, as its area is not expected
        // back.
        if (c.areaComesBack)
            EXPECT_TRUE(State(t) == before) << "one undo does not restore the scene";
        else
            EXPECT_TRUE(State(t).kinds == before.kinds && State(t).pixels == before.pixels)
                << "one undo does not restore the objects";
        // The first undo has used up the only step. Anything still left means that the command
        // split its work over several.
        EXPECT_FALSE(t.undo().CanUndo()) << "more than one undo step";
        // Redo gives the edit back.
        EXPECT_TRUE(t.undo().Redo());
        // This is the full comparison in every case, so redoing a pixel cut must also leave the
        // area as the cut did.
        EXPECT_TRUE(State(t) == after) << "redo differs from the edit";
    }
}

// Undo and Redo are commands in the same table, and their menu rules follow the scene's history:
// neither is offered on an empty history, Undo after an edit, Redo after an undo.
TEST(EditCommands, UndoAndRedoCommandsStepThroughTheHistory)
{
    TestScene t;
    FakeHost host;
    threeObjects(t, {0, 1});
    // Drops whatever the setup recorded, so that the two checks below start from an empty history.
    t.undo().Clear();
    const State start(t);
    EXPECT_FALSE(enabled(t.scene(), qm::kCmdEditUndo));
    EXPECT_FALSE(enabled(t.scene(), qm::kCmdEditRedo));
    run(t.scene(), host, qm::kCmdGroup);
    const State grouped(t);
    EXPECT_TRUE(enabled(t.scene(), qm::kCmdEditUndo));
    run(t.scene(), host, qm::kCmdEditUndo);
    EXPECT_TRUE(State(t) == start);
    EXPECT_TRUE(enabled(t.scene(), qm::kCmdEditRedo));
    run(t.scene(), host, qm::kCmdEditRedo);
    EXPECT_TRUE(State(t) == grouped);
    // The one undone step has been redone, so nothing is left to redo.
    EXPECT_FALSE(enabled(t.scene(), qm::kCmdEditRedo));
}

TEST(EditCommands, PixelsOutsideAReselectedAreaSurviveDeleteAndUndo)
{
    // The paint object's area changes while another object is selected
    // (Select None with the paint object selected, then its undo with a
    // fixed object selected): Delete and Cut on the paint object afterwards
    // take only the area's pixels, and one undo brings back exactly what
    // they took. Reselect with the fixed object selected has no area of its
    // own to bring back.
    for (int id : {qm::kCmdDelete, qm::kCmdEditCut}) {
        SCOPED_TRACE(id);
        TestScene t;
        FakeHost host;
        // 64 x 64 pixels centred on (32, 32) put the corner at the canvas origin. Pixel and canvas
        // coordinates are therefore the same, and the loop below can use x and y for both.
        CPainterObject* painter = addPainter(t, 64, 64, 32, 32);
        CGraphObject* other = t.addFixed(150, 150);
        painter->SetSelected(1);
        qm::test::selectCanvasRect(t.scene(), 10, 10, 20, 20);
        t.scene().SelectionAreaChanged();
        // Select None runs with the paint object selected, and its undo further down with the
        // other object selected. This order is the point of the test: the area comes back while
        // the paint object is not the selected one.
        run(t.scene(), host, qm::kCmdSelectNone);
        t.scene().ClearSelection();
        other->SetSelected(1);
        EXPECT_FALSE(enabled(t.scene(), qm::kCmdReselect));
        run(t.scene(), host, qm::kCmdEditUndo);
        t.scene().ClearSelection();
        painter->SetSelected(1);
        // Forgets the Select None step, so the undo at the end can only take back the Delete or
        // Cut.
        t.undo().Clear();
        // A copy, because the command changes the pixel buffer itself. The painter pointer stays
        // in use after Cut as well: with an area, Cut takes pixels and leaves the object in the
        // scene.
        const std::vector<uint32_t> before(painter->GetPixels().Data(),
                                           painter->GetPixels().Data() + painter->GetPixels().PixelCount());
        run(t.scene(), host, id);
        int cleared = 0, wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
                const uint32_t p = painter->GetPixels().Data()[y * 64 + x];
                // Both counters add a bool as 0 or 1. Counting gives one message per run instead
                // of one for each of the 4096 pixels.
                cleared += p == 0u;
                wrong += p != (inside ? 0u : 0xFF336699u);
            }
        // The area is 10 x 10, from 10 up to but not including 20 both ways.
        EXPECT_EQ(cleared, 100);
        EXPECT_EQ(wrong, 0);
        ASSERT_TRUE(t.undo().Undo());
        const std::vector<uint32_t> after(painter->GetPixels().Data(),
                                          painter->GetPixels().Data() + painter->GetPixels().PixelCount());
        EXPECT_TRUE(after == before);
    }
}

TEST(EditCommands, SelectingAndCopyingAreNoUndoSteps)
{
    // Choosing objects and copying them change nothing a user would undo.
    for (int id : {qm::kCmdEditSelectAll, qm::kCmdClearSelection}) {
        TestScene t;
        FakeHost host;
        threeObjects(t, {1});
        t.undo().Clear();
        run(t.scene(), host, id);
        // Select All takes all three objects although only one was selected before; Clear
        // Selection leaves none.
        EXPECT_EQ(t.scene().CountSelectedObjects(), id == qm::kCmdEditSelectAll ? 3 : 0);
        EXPECT_FALSE(t.undo().CanUndo());
    }
    for (int id : {qm::kCmdEditCopy, qm::kCmdCopyGraphicObjects, qm::kCmdCopyAsBitmap}) {
        TestScene t;
        FakeHost host;
        // A paint object with an area is the one selection for which all three copy commands are
        // enabled, Copy as Bitmap included.
        aPainterWithArea(t);
        t.undo().Clear();
        const State before(t);
        run(t.scene(), host, id);
        EXPECT_TRUE(State(t) == before) << id;
        EXPECT_FALSE(t.undo().CanUndo()) << id;
        // Pixels of the area go as a bitmap only when asked; whole objects
        // when the command says so.
        EXPECT_EQ(host.m_clipboard.bitmap.has_value(), id == qm::kCmdCopyAsBitmap) << id;
        // The object data is the other half of the same rule: each of these commands fills one of
        // the two forms and leaves the other empty.
        EXPECT_EQ(host.m_clipboard.data.has_value(), id != qm::kCmdCopyAsBitmap) << id;
        // The copy commands also give the focus back to the canvas. How often they do so is left
        // open.
        EXPECT_GT(host.m_focused, 0) << id;
    }
}

TEST(EditCommands, CutThenPasteBringsTheObjectsBack)
{
    TestScene t;
    FakeHost host;
    threeObjects(t, {0, 2});
    // A fourth object, an empty group that is not selected, stays behind. It shows that the paste
    // goes after everything left in the scene, not back to the old places.
    t.add(std::make_unique<CCompoundObject>(&t.scene().GetObjectFactory()));
    // The records must be taken before the cut, as the objects leave the scene with it. Both
    // objects are selected at this moment, as the pasted ones will be.
    std::vector<std::vector<uint8_t>> cut = {qm::test::recordBytes(*t.scene().GetObjectAt(0)),
                                             qm::test::recordBytes(*t.scene().GetObjectAt(2))};
    run(t.scene(), host, qm::kCmdEditCut);
    ASSERT_EQ(t.scene().GetObjectCount(), 2);
    // The cut took every selected object, so nothing is left to copy.
    EXPECT_FALSE(enabled(t.scene(), qm::kCmdEditCopy));
    run(t.scene(), host, qm::kCmdEditPaste);
    ASSERT_EQ(t.scene().GetObjectCount(), 4);
    // Appended in their order, both selected (and only they).
    EXPECT_EQ(t.scene().SelectedIndices(false), (std::vector<int>{2, 3}));
    EXPECT_EQ(qm::test::recordBytes(*t.scene().GetObjectAt(2)), cut[0]);
    EXPECT_EQ(qm::test::recordBytes(*t.scene().GetObjectAt(3)), cut[1]);
}

TEST(EditCommands, NewEmptyPaintObjectCoversAnOddCanvas)
{
    TestScene t;
    FakeHost host;
    // An odd width cannot be split evenly around a centre, so this size shows on which side the
    // extra pixel goes.
    const int size[2] = {257, 100};
    t.scene().SetCanvasSize(size);
    run(t.scene(), host, qm::kCmdNewEmptyPaintObject);
    auto* p = dynamic_cast<CPainterObject*>(t.scene().GetSelectedObject());
    ASSERT_NE(p, nullptr);
    // Half of 257 is rounded down to 128, which leaves 128 columns on the left and 129 on the
    // right. With the centre at x 128 the object runs from 0 to 257, exactly the canvas.
    EXPECT_EQ(p->GetPixelRect(), (Rect{-128, -50, 129, 50}));
    EXPECT_EQ(p->m_transform.m_position, CPointF(128.0f, 50.0f));
    // A zero pixel is fully transparent, so the new object starts out empty.
    EXPECT_EQ(p->GetPixels().Data()[0], 0u);
}

// --- menu rules -------------------------------------------------------------------------

TEST(EditCommands, MenuRulesFollowTheSelection)
{
    // The values index both the setups and the characters of each row, so the three orders must be
    // kept the same. ColumnCount has to stay last.
    enum Column
    {
        Nothing,
        OneObject,
        Painter,
        PainterWithArea,
        TextObject,
        Several,
        ColumnCount
    };
    // A column added without a setup would leave an empty std::function here, and calling that
    // throws.
    const std::function<void(TestScene&)> setups[ColumnCount] = {
        [](TestScene& t) { threeObjects(t, {}); },
        [](TestScene& t) { threeObjects(t, {1}); },
        [](TestScene& t) { addPainter(t, 20, 20, 10, 10)->SetSelected(1); },
        aPainterWithArea,
        [](TestScene& t) { addText(t)->SetSelected(1); },
        [](TestScene& t) {
            threeObjects(t, {0, 2});
        },
    };
    struct Row
    {
        int id;
        // Needs one character for each column, since the loop indexes it without checking its
        // length.
        std::string enabled; // per column: '1' enabled, '0' disabled
    };
    // clang-format off
    const std::vector<Row> rows = {
        //                                       none one paint area text several
        {qm::kCmdEditCut,                       "011111"},
        {qm::kCmdEditCopy,                      "011111"},
        {qm::kCmdCutGraphicObjects,             "011111"},
        {qm::kCmdCopyGraphicObjects,            "011111"},
        {qm::kCmdCopyAsBitmap,                  "000100"},
        {qm::kCmdEditPaste,                     "111111"},
        {qm::kCmdDelete,                        "111111"},
        {qm::kCmdDeleteGraphicObject,           "111111"},
        {qm::kCmdClearSelection,                "111111"},
        {qm::kCmdEditSelectAll,                 "111111"},
        {qm::kCmdEditUndo,                      "000000"},
        {qm::kCmdEditRedo,                      "000000"},
        {qm::kCmdReverseSelectionArea,          "000100"},
        {qm::kCmdSaveSelectionArea,             "000100"},
        {qm::kCmdLoadSelectionArea,             "111111"},
        {qm::kCmdSelectNone,                    "000100"},
        {qm::kCmdReselect,                      "000000"},
        {qm::kCmdGroup,                         "000001"},
        {qm::kCmdUngroup,                       "000000"},
        {qm::kCmdAlignLeft,                     "011111"},
        {qm::kCmdAlignCenter,                   "011111"},
        {qm::kCmdBringToFront,                  "011111"},
        {qm::kCmdSendToBack,                    "011111"},
        {qm::kCmdConvertToPaintObject,          "010011"},
        {qm::kCmdConvertTextToFigureText,       "000010"},
        {qm::kCmdTrimPainterObject,             "001100"},
        {qm::kCmdCanvasSizeToObject,            "111111"},
        {qm::kCmdObjectSizeToCanvas,            "111111"},
        {qm::kCmdNewEmptyPaintObject,           "111111"},
    };
    // clang-format on
    for (int column = 0; column < ColumnCount; ++column) {
        // One scene serves all the rows of a column, because asking whether a command is enabled
        // runs nothing.
        TestScene t;
        setups[column](t);
        // With the history cleared, Undo and Redo are disabled in every column, whatever the setup
        // recorded.
        t.undo().Clear();
        for (const Row& row : rows)
            EXPECT_EQ(enabled(t.scene(), row.id), row.enabled[column] == '1')
                << "command " << row.id << " in column " << column;
    }
    // Select All wants at least one object; Ungroup a group.
    TestScene empty;
    EXPECT_FALSE(enabled(empty.scene(), qm::kCmdEditSelectAll));
    TestScene grouped;
    aGroupSelected(grouped);
    EXPECT_TRUE(enabled(grouped.scene(), qm::kCmdUngroup));
}

// A command's enabled rule sees only the scene, which is why Paste is on in every column above.
// Whether there is a clipboard at all is a question for the host, and isAvailable() asks it.
TEST(EditCommands, ClipboardCommandsNeedAClipboard)
{
    FakeHost host;
    host.m_hasClipboard = false;
    for (const qm::EditCommand& command : qm::editCommands()) {
        // The ids are listed by hand while the loop walks the whole table. A new command that
        // needs the clipboard must be added here, or its row fails.
        const bool clipboard = command.id == qm::kCmdEditCut || command.id == qm::kCmdEditCopy ||
                               command.id == qm::kCmdCopyAsBitmap || command.id == qm::kCmdEditPaste ||
                               command.id == qm::kCmdCutGraphicObjects || command.id == qm::kCmdCopyGraphicObjects;
        EXPECT_EQ(qm::isAvailable(command, host), !clipboard) << command.id;
    }
}

// --- sizes ----------------------------------------------------------------------------------

TEST(EditCommands, CanvasFromATwoByOneObjectIsFourByFour)
{
    TestScene t;
    FakeHost host;
    t.addFixed(50, 50, 2, 1)->SetSelected(1);
    // Copied by value before the command runs, to compare with the object's position afterwards.
    const CPointF position = t.scene().GetObjectAt(0)->m_transform.m_position;
    run(t.scene(), host, qm::kCmdCanvasSizeToObject);
    int canvas[2];
    t.scene().GetCanvasSize(canvas);
    // The object is only 2 x 1, yet both sides become 4, whereas the 12 x 8 object in the undo
    // table gives its size unchanged.
    EXPECT_EQ(canvas[0], 4);
    EXPECT_EQ(canvas[1], 4);
    // The output size is kept apart from the canvas size, and the command must set both.
    int output[2];
    t.scene().GetOutputSize(output);
    EXPECT_EQ(output[0], 4);
    EXPECT_EQ(output[1], 4);
    // The object stays where it was.
    EXPECT_EQ(t.scene().GetObjectAt(0)->m_transform.m_position, position);
    // The single undo brings back the fixture's 256 x 256 canvas.
    ASSERT_TRUE(t.undo().Undo());
    t.scene().GetCanvasSize(canvas);
    EXPECT_EQ(canvas[0], 256);
    EXPECT_EQ(canvas[1], 256);
}

TEST(EditCommands, SizeCommandsWithoutASelectionDoNothing)
{
    // The menu offers the first two without a selection and disables the other three. run() goes
    // past the menu, so each command has to cope with an empty selection by itself, without
    // leaving an undo step.
    for (int id : {qm::kCmdCanvasSizeToObject, qm::kCmdObjectSizeToCanvas, qm::kCmdConvertToPaintObject,
                   qm::kCmdTrimPainterObject, qm::kCmdConvertTextToFigureText}) {
        TestScene t;
        FakeHost host;
        threeObjects(t, {});
        t.undo().Clear();
        const State before(t);
        run(t.scene(), host, id);
        EXPECT_TRUE(State(t) == before) << id;
        EXPECT_FALSE(t.undo().CanUndo()) << id;
    }
}

TEST(EditCommands, ObjectSizeToCanvasReachesPastEveryEdge)
{
    TestScene t;
    FakeHost host;
    // Canvas and object differ in their proportions, so the object has to be stretched by a
    // different amount each way.
    const int size[2] = {300, 200};
    t.scene().SetCanvasSize(size);
    CGraphObject* o = t.addFixed(210, 40, 20, 10);
    // Without rotation the bounding box is the object's own rectangle, which makes the expected
    // numbers exact.
    o->m_transform.m_rotation = 0.0f;
    o->SetSelected(1);
    run(t.scene(), host, qm::kCmdObjectSizeToCanvas);
    Rect box;
    o->GetBoundingRect(box, o->m_transform, t.scene().GetObjectViews());
    // Three pixels past each side again: 300 + 3 and 200 + 3.
    EXPECT_EQ(box, (Rect{-3, -3, 303, 203}));
}

// --- selection area files -------------------------------------------------------------------

TEST(EditCommands, AreaFileSavesLoadsAndRemembersItsFolder)
{
    TestScene t;
    FakeHost host;
    // The paint object covers the canvas from (0, 0) to (60, 60), so both areas used in this test
    // lie inside it.
    addPainter(t, 60, 60, 30, 30)->SetSelected(1);
    qm::test::selectCanvasRect(t.scene(), 5, 6, 25, 30);
    // The state the load has to bring back, taken while the area about to be saved is in place.
    const State saved(t);
    // No folder kept yet: the dialogs start at home.
    host.m_path = t.folder() + "/area"; // no extension: ".are" is added
    run(t.scene(), host, qm::kCmdSaveSelectionArea);
    ASSERT_EQ(host.m_dialogs.size(), 1u);
    EXPECT_EQ(host.m_dialogs[0].kind, qm::AreaFileDialog::Save);
    EXPECT_EQ(host.m_dialogs[0].folder, qm::homeFolder() + "/");
    // Opening this name proves that the extension was added to the path the dialog gave.
    std::ifstream file(t.folder() + "/area.are", std::ios::binary);
    ASSERT_TRUE(file.good());
    EXPECT_EQ(qm::selectionFileFolder(), t.folder() + "/");

    // Another area, which does not touch the saved one, so that a load doing nothing could not
    // pass.
    qm::test::selectCanvasRect(t.scene(), 40, 40, 50, 50);
    auto* painter = static_cast<CPainterObject*>(t.scene().GetSelectedObject());
    // Brings the object's mask up to date with the second area. The mask checks after the load
    // then show that loading refreshed it.
    painter->UpdateSelectionMask();
    t.undo().Clear();
    host.m_path = t.folder() + "/area.are";
    run(t.scene(), host, qm::kCmdLoadSelectionArea);
    ASSERT_EQ(host.m_dialogs.size(), 2u);
    EXPECT_EQ(host.m_dialogs[1].kind, qm::AreaFileDialog::Load);
    // The second dialog starts in the folder the save has remembered.
    EXPECT_EQ(host.m_dialogs[1].folder, t.folder() + "/");
    EXPECT_TRUE(State(t) == saved);
    // The painter's mask (its own pixel space, the origin at canvas
    // (30, 30)) follows the loaded area: canvas (10, 10) is inside it,
    // (45, 45) no longer.
    const CMaskBuffer* mask = painter->GetSelectionMask();
    ASSERT_NE(mask, nullptr);
    // Canvas (10, 10) less the object's centre (30, 30) gives (-20, -20), and (45, 45) gives (15,
    // 15). 255 means fully selected.
    EXPECT_EQ(maskByte(*mask, -20, -20), 255);
    EXPECT_EQ(maskByte(*mask, 15, 15), 0);
    // Loading is one undo step.
    EXPECT_TRUE(t.undo().Undo());
    // The undo returns to the area that was there just before the load, not to an empty one.
    EXPECT_EQ(areaRect(t.scene()), (Rect{40, 40, 50, 50}));
}

TEST(EditCommands, MalformedAreaFileIsRefusedAndTheAreaKept)
{
    TestScene t;
    FakeHost host;
    qm::test::selectCanvasRect(t.scene(), 5, 6, 25, 30);
    t.undo().Clear();
    const State before(t);
    // The file names only label the cases. Every one of these contents must be refused with the
    // present area left as it is.
    const std::map<std::string, std::vector<uint8_t>> files = {
        {"truncated.are", {1, 0, 0, 0, 4, 0, 0, 0, 0, 0}},
        {"negative.are", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"empty.are", {}},
    };
    // Collects the error reports from here to the end of the test, so that they can be counted.
    qm::test::ReportCapture reports;
    for (const auto& [name, bytes] : files) {
        host.m_path = t.folder() + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the command reads it. An empty list still creates an empty file.
        std::ofstream(host.m_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        run(t.scene(), host, qm::kCmdLoadSelectionArea);
        EXPECT_TRUE(State(t) == before) << name;
    }
    host.m_path = t.folder() + "/missing.are";
    run(t.scene(), host, qm::kCmdLoadSelectionArea);
    EXPECT_TRUE(State(t) == before);
    // One report for each of the three bad files and one for the missing one. The cancelled dialog
    // comes after this count.
    EXPECT_EQ(reports.m_reports.size(), 4u);
    // A refused file must not leave a step that would undo nothing.
    EXPECT_FALSE(t.undo().CanUndo());
    // A failed load keeps no folder either.
    EXPECT_EQ(qm::selectionFileFolder(), qm::homeFolder() + "/");
    // A cancelled dialog does nothing.
    host.m_path.clear();
    run(t.scene(), host, qm::kCmdLoadSelectionArea);
    EXPECT_TRUE(State(t) == before);
}

// The folder keeps its closing slash and is empty for a bare file name. A dot in a folder's name
// does not count as an extension, and an extension that is already there is kept.
TEST(EditCommands, PathHelpers)
{
    EXPECT_EQ(qm::folderOfPath("/home/a/b.are"), "/home/a/");
    EXPECT_EQ(qm::folderOfPath("b.are"), "");
    EXPECT_EQ(qm::withAreaExtension("/x.y/area"), "/x.y/area.are");
    EXPECT_EQ(qm::withAreaExtension("/x/area.sel"), "/x/area.sel");
    EXPECT_EQ(qm::toolkitWildcard(qm::kSelectionAreaFileFilter), "Selection Area(*.are)|*.are");
}

} // namespace
