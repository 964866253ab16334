// The Decoration window's list edits on a real decoration set and undo
// manager: add, insert, delete and move with the set's order and one undo
// step each, the refusals, the undecorated kinds, the border style's
// record, and a set replaced behind the window's back.
#include "ui/decoration/decoration_editor.h"

#include "render/decorations/decoration_set.h"
#include "render/shading/effect_params.h"
#include "scene/objects/painter_object.h"
#include "ui/decoration/decoration_ids.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Member order matters here: t is built first because object comes from it and editor is given its
// scene. Destruction runs in reverse, so the editor goes before the scene it points at.
struct Editing
{
    qm::test::TestScene t;
    qm::test::FixedPixelsObject* object = t.addFixed(20, 20);
    qm::DecorationEditor editor{&t.scene()};
    int edits = 0;

    // An object holding the kinds in order, selected, the editor on it.
    explicit Editing(const std::vector<int>& kinds)
    {
        CDecorationSet& set = object->GetDecorationSet();
        // Clears whatever the object came with, so that index i in the set is exactly kinds[i].
        set.RemoveAll();
        for (int kind : kinds)
            set.Add(qm::createDecoration(kind));
        object->SetSelected(1);
        // The callback captures this, so an Editing has to stay where it was built: a copy would
        // go on counting in the old one.
        editor.SetOnEdited([this] { ++edits; });
        // Comes last because the editor finds its set through the selection, and the set has to be
        // filled by then. It does not count as an edit: the tables below expect exactly one call
        // after one edit.
        editor.FollowSelection();
    }
    // Reads the object's own set rather than the editor's lines, so the order is checked
    // independently of what the editor shows.
    std::vector<int> kinds() const
    {
        std::vector<int> out;
        CDecorationSet& set = object->GetDecorationSet();
        for (int i = 0; i < set.GetCount(); ++i)
            out.push_back(set.GetAt(i)->GetKind());
        return out;
    }
    // A recorded step takes two entries in the ring, so one edit leaves a count of 2 and gives 1
    // here.
    int steps() { return t.undo().GetUndoRing().GetCount() / 2; }
};

constexpr int F = kDecorationFace, E = kDecorationEdge, S = kDecorationShadow, P = kDecorationPipe;

} // namespace

TEST(DecorationEditor, ListEditsFollowTheSetAndRecordOneStepEach)
{
    enum class Op
    {
        Add,
        Delete,
        Front,
        Back,
    };
    // A selected of -1 means no line. The recorded flag also gives the expected answer of the
    // call: true or false for the moves, Deleted or LastOne for Delete.
    struct Case
    {
        const char* what;
        std::vector<int> kinds;
        int selected;
        Op op;
        int kind; // for Add
        std::vector<int> after;
        int selectedAfter;
        bool recorded;
    };
    const Case cases[] = {
        {"add without selection appends", {F, E}, -1, Op::Add, S, {F, E, S}, 2, true},
        {"add with line 1 inserts at 1", {F, E}, 1, Op::Add, P, {F, P, E}, 1, true},
        {"delete the third of three selects the second", {F, E, S}, 2, Op::Delete, 0, {F, E}, 1, true},
        {"delete the first keeps line 0", {F, E, S}, 0, Op::Delete, 0, {E, S}, 0, true},
        {"delete the only one: refused", {F}, 0, Op::Delete, 0, {F}, 0, false},
        {"front moves it one back in the set", {F, E, S}, 2, Op::Front, 0, {F, S, E}, 1, true},
        {"front at line 0: nothing", {F, E}, 0, Op::Front, 0, {F, E}, 0, false},
        {"back moves it one on", {F, E, S}, 0, Op::Back, 0, {E, F, S}, 1, true},
        {"back at the end: nothing", {F, E}, 1, Op::Back, 0, {F, E}, 1, false},
    };
    for (const Case& c : cases) {
        Editing e(c.kinds);
        e.editor.Select(c.selected);
        // Taken after Select, so the comparison after the undo covers the edit alone.
        const std::vector<uint8_t> before = e.t.bytes();
        switch (c.op) {
        case Op::Add:
            EXPECT_TRUE(e.editor.Add(c.kind)) << c.what;
            break;
        case Op::Delete:
            EXPECT_EQ(e.editor.Delete(), c.recorded ? qm::DecorationEditor::DeleteResult::Deleted
                                                    : qm::DecorationEditor::DeleteResult::LastOne)
                << c.what;
            break;
        case Op::Front:
            EXPECT_EQ(e.editor.MoveFront(), c.recorded) << c.what;
            break;
        case Op::Back:
            EXPECT_EQ(e.editor.MoveBack(), c.recorded) << c.what;
            break;
        }
        EXPECT_EQ(e.kinds(), c.after) << c.what;
        EXPECT_EQ(e.editor.GetSelection(), c.selectedAfter) << c.what;
        // The set keeps a current index of its own, which has to agree with the editor's selection
        // after refused edits too.
        EXPECT_EQ(e.object->GetDecorationSet().GetCurrent(), c.selectedAfter) << c.what;
        // The lines are the set's kinds, read after the set changed.
        std::vector<std::string> lines;
        for (int k : c.after)
            lines.emplace_back(qm::DecorationKindText(k));
        EXPECT_EQ(e.editor.Lines(), lines) << c.what;
        // A refused edit must leave no undo step and must not call the callback, so both counts
        // stay 0.
        EXPECT_EQ(e.steps(), c.recorded ? 1 : 0) << c.what;
        EXPECT_EQ(e.edits, c.recorded ? 1 : 0) << c.what;
        if (c.recorded) {
            // One undo gives the picture back byte for byte.
            e.t.undo().Undo();
            EXPECT_EQ(e.t.bytes(), before) << c.what;
        }
    }
}

TEST(DecorationEditor, NothingSelectedOrUndecoratedKindsRefuseTheListEdits)
{
    // Nothing selected: no set, no lines, every edit refused (no phantom
    // line, no removal from a missing set).
    Editing e({F, E});
    e.object->SetSelected(0);
    // Deselecting the object does not move the editor by itself. Following does, and it returns
    // true because the attachment changed, here from the object's set to none.
    EXPECT_TRUE(e.editor.FollowSelection());
    EXPECT_EQ(e.editor.GetSet(), nullptr);
    EXPECT_FALSE(e.editor.CanAdd());
    EXPECT_FALSE(e.editor.CanEditList());
    EXPECT_FALSE(e.editor.Add(kDecorationShadow));
    // Without a set the answer is Nothing, while LastOne means that a set exists but holds a
    // single decoration.
    EXPECT_EQ(e.editor.Delete(), qm::DecorationEditor::DeleteResult::Nothing);
    EXPECT_FALSE(e.editor.MoveBack());
    EXPECT_FALSE(e.editor.ApplyBorderStyle(kEffectEmboss, nullptr));
    EXPECT_TRUE(e.editor.Lines().empty());
    // The object last followed keeps both decorations, so the refused edits did not reach it
    // through an old pointer.
    EXPECT_EQ(e.kinds(), (std::vector<int>{F, E}));
    EXPECT_EQ(e.steps(), 0);

    // A paint object: its set attached, the list empty, Add and the border
    // style refused.
    auto painter = std::make_unique<CPainterObject>();
    CGraphObject* p = e.t.add(std::move(painter));
    EXPECT_EQ(p->GetKindName(), "Painter");
    p->SetSelected(1);
    EXPECT_TRUE(e.editor.FollowSelection());
    // Unlike the case with nothing selected, the set is not null here, so the refusal of Add has
    // to come from the object's kind.
    EXPECT_EQ(e.editor.GetSet(), &p->GetDecorationSet());
    EXPECT_TRUE(e.editor.IsUndecorated());
    EXPECT_TRUE(e.editor.Lines().empty());
    EXPECT_EQ(e.editor.GetSelection(), -1);
    EXPECT_FALSE(e.editor.CanAdd());
    EXPECT_FALSE(e.editor.Add(kDecorationFace));
    EXPECT_EQ(e.steps(), 0);
    for (const char* kind : qm::kUndecoratedKinds)
        EXPECT_TRUE(qm::IsUndecoratedKind(kind)) << kind;
    EXPECT_FALSE(qm::IsUndecoratedKind("Curver"));
}

TEST(DecorationEditor, BorderStyleReplacesTheEffectByTheStylesRecordInOneStep)
{
    Editing e({F, E});
    e.editor.Select(1);
    CDecoration* edge = e.editor.Selected();
    // Assigned directly, past the editor, so it records no step. It gives the edge a different
    // style to be replaced, and the snapshot below includes it.
    edge->m_effect = qm::DefaultBorderRecord(kEffectConcaveConvex);
    const std::vector<uint8_t> before = e.t.bytes();

    const auto record = qm::DefaultBorderRecord(kEffectEmboss);
    // Only a plain pointer is passed, so record still belongs to the test afterwards.
    ASSERT_TRUE(e.editor.ApplyBorderStyle(kEffectEmboss, record.get()));
    const auto* light = dynamic_cast<const CLightSetup*>(edge->m_effect.get());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->m_kind, kEffectEmboss);
    // The depth must be the one a new emboss setup starts with, not one left from the
    // concave-convex record.
    EXPECT_EQ(light->m_depth, CLightSetup(kEffectEmboss).m_depth);
    EXPECT_EQ(e.steps(), 1);
    e.t.undo().Undo();
    EXPECT_EQ(e.t.bytes(), before);

    // "None": a base record of kind 0.
    e.editor.FollowSelection();
    // A null record is accepted for this style and still leaves an effect object on the
    // decoration. DefaultBorderRecord returns null for the same kind, as checked below, so its
    // result can be passed straight in.
    ASSERT_TRUE(e.editor.ApplyBorderStyle(kEffectNone, nullptr));
    ASSERT_NE(e.editor.Selected()->m_effect, nullptr);
    EXPECT_EQ(e.editor.Selected()->EffectKind(), kEffectNone);
    EXPECT_EQ(qm::DefaultBorderRecord(kEffectNone), nullptr);
}

// Both changes put two decorations in place of two, so a comparison of counts would miss them.
// Only the kinds differ: Face and Edge become Pipe and Shadow.
TEST(DecorationEditor, ASetReplacedOrChangedElsewhereIsMadeAgainNotReused)
{
    struct Case
    {
        const char* what;
        void (*change)(CGraphObject& object);
    };
    const Case cases[] = {
        {"a favourite with as many decorations",
         [](CGraphObject& o) {
             CDecorationSet other;
             other.Add(qm::createDecoration(kDecorationPipe));
             other.Add(qm::createDecoration(kDecorationShadow));
             o.SetDecorationSet(other);
         }},
        {"the same set refilled with as many",
         [](CGraphObject& o) {
             CDecorationSet& set = o.GetDecorationSet();
             set.RemoveAll();
             set.Add(qm::createDecoration(kDecorationPipe));
             set.Add(qm::createDecoration(kDecorationShadow));
         }},
    };
    for (const Case& c : cases) {
        Editing e({F, E});
        e.editor.Select(1);
        c.change(*e.object);
        // A set changed in place no longer counts as attached (a freed one
        // is never looked at before following).
        if (e.editor.GetSet() == &e.object->GetDecorationSet()) {
            // Refilling keeps the set's address, so an equal pointer does not prove that the set
            // is unchanged. AttachedSet has to notice the change and return null.
            EXPECT_EQ(e.editor.AttachedSet(), nullptr) << c.what;
        }
        EXPECT_TRUE(e.editor.FollowSelection()) << c.what;
        EXPECT_EQ(e.editor.GetSet(), &e.object->GetDecorationSet()) << c.what;
        EXPECT_EQ(e.editor.Lines(), (std::vector<std::string>{"Pipe", "Shadow"})) << c.what;
        EXPECT_EQ(e.editor.Selected(), e.object->GetDecorationSet().GetAt(0)) << c.what;
        // Nothing changed since: following again keeps everything.
        EXPECT_FALSE(e.editor.FollowSelection()) << c.what;
    }
}

TEST(DecorationEditor, ValueMappings)
{
    EXPECT_EQ(qm::DegreeToSlider(0.5f), 50);
    // The slider counts hundredths and rounds: 0.755 gives 75.5, which becomes 76 and is not cut
    // to 75.
    EXPECT_EQ(qm::DegreeToSlider(0.755f), 76);
    EXPECT_FLOAT_EQ(qm::SliderToDegree(75), 0.75f);
    for (int command = 0; command < 6; ++command) {
        const qm::DecorationKindItem& item = qm::kDecorationKindMenuItems[command];
        EXPECT_EQ(qm::DecorationKindOfCommand(item.command), item.kind);
        EXPECT_STREQ(qm::DecorationKindText(item.kind), item.text);
    }
    // A command that matches no kind gives -1.
    EXPECT_EQ(qm::DecorationKindOfCommand(812), -1);

    CLightSetup setup(kEffect3DStyle);
    setup.m_lights[1].m_vector = CVector3(0.25f, 1.0f, 40.0f);
    CLight lights[kLightCount];
    CVector3 eye;
    qm::LightsToEditor(setup, lights, eye);
    // The editor's x and y are centred on 0 and scaled by 20, while z passes through: (0.25 - 0.5)
    // * 20 = -5 and (1.0 - 0.5) * 20 = 10. The way back divides by 20 and adds 0.5, so -5 returns
    // to 0.25 and an eye x of 0 becomes 0.5.
    EXPECT_FLOAT_EQ(lights[1].m_vector.x, -5.0f);
    EXPECT_FLOAT_EQ(lights[1].m_vector.y, 10.0f);
    EXPECT_FLOAT_EQ(lights[1].m_vector.z, 40.0f);
    EXPECT_FLOAT_EQ(eye.x, 0.0f);
    CLightSetup back(kEffectEmboss);
    qm::LightsFromEditor(lights, eye, back);
    EXPECT_FLOAT_EQ(back.m_lights[1].m_vector.x, 0.25f);
    EXPECT_FLOAT_EQ(back.m_eye.x, 0.5f);
    // The target was made with another kind than the source, which shows that LightsFromEditor
    // leaves the kind alone.
    EXPECT_EQ(back.m_kind, kEffectEmboss);
}
