// The undo manager: ring capacity, pairs as one step, the redo history
// emptied by every new step, records that no longer fit dropped, the
// partner rule and the focus kept around a step.
#include "scene/undo/command_manager.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/object_factory.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "scene/undo/focus_keeper.h"
#include "scene/undo/undo_command.h"

#include "tests/support/program_folder.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using qm::test::FixedPixelsObject;
using qm::test::TestScene;

// The record is a local that is gone when the function returns, yet the tests undo the insert
// afterwards, so the history doesn't depend on the record object staying alive. The object must
// already be in the scene when the record is built for it.
CGraphObject* addAndRecord(TestScene& t, float x)
{
    CGraphObject* o = t.addFixed(x, 0);
    CInsertObjectCommand record(t.scene(), o);
    return o;
}

// Builds both halves of one step: half 0 must be constructed before the positions change and half
// 1 after, because each captures the scene as it stands at that moment. Both halves get the same
// index list, so they can be matched as partners.
void recordMove(TestScene& t, std::vector<int> indices, CPointF by)
{
    CTransformObjectsCommand before(t.scene(), indices, 0);
    for (int i : indices)
        t.scene().GetObjectAt(i)->m_transform.m_position += by;
    CTransformObjectsCommand after(t.scene(), indices, 1);
}

// Pushes one stand-alone record more than the ring holds. The oldest one is lost, so ten undos
// succeed and the eleventh returns 0.
TEST(CommandManager, RingsHoldTwiceTheUndoSteps)
{
    TestScene t;
    // The capacity counts records, not steps: ten records are ten inserts here, but just five
    // moves when each move takes two halves.
    ASSERT_EQ(t.undo().GetCapacity(), 10);
    for (int i = 0; i < 11; ++i)
        addAndRecord(t, static_cast<float>(i));
    EXPECT_EQ(t.undo().GetUndoRing().GetCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.undo().Undo(), 1) << "undo " << i;
    EXPECT_EQ(t.undo().Undo(), 0);
    // The first insert's record was pushed out, so its object can no longer be undone and stays in
    // the scene.
    EXPECT_EQ(t.scene().GetObjectCount(), 1);
    EXPECT_EQ(t.undo().GetRedoRing().GetCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.undo().Redo(), 1);
    EXPECT_EQ(t.undo().Redo(), 0);
    EXPECT_EQ(t.scene().GetObjectCount(), 11);
}

// Six moves make twelve records for ten places, so the two halves of the first move fall out
// together and the scene can't go back beyond the state after that move.
TEST(CommandManager, APairIsOneStepAndFiveFit)
{
    TestScene t;
    t.addFixed(0, 0);
    // states[k] holds the scene after k moves, with states[0] taken before any of them. Later
    // checks index into it by step number.
    std::vector<std::vector<uint8_t>> states{t.bytes()};
    for (int i = 0; i < 6; ++i) {
        recordMove(t, {0}, CPointF(1, 0));
        states.push_back(t.bytes());
    }
    // The sixth pair pushed out the first one's halves: five steps remain.
    for (int i = 6; i > 1; --i) {
        // Undoing step i must give states[i - 1]: the loop runs from i = 6, which restores
        // states[5], down to i = 2, which restores states[1].
        ASSERT_EQ(t.undo().Undo(), 1) << "step " << i;
        EXPECT_EQ(t.bytes(), states[static_cast<size_t>(i - 1)]);
        // Both halves move to the redo ring on each undo, so its count grows by two: 2 * (7 - 6) =
        // 2 after the first undo and 2 * (7 - 2) = 10 after the last.
        EXPECT_EQ(t.undo().GetRedoRing().GetCount(), 2 * (7 - i));
    }
    EXPECT_EQ(t.undo().Undo(), 0);
    // The refused undo must leave the scene alone, so it still shows the state after the first
    // move and not states[0].
    EXPECT_EQ(t.bytes(), states[1]);
    ASSERT_EQ(t.undo().Redo(), 1);
    EXPECT_EQ(t.bytes(), states[2]);
}

// Starts each case with one undone insert waiting for redo, pushes one more record, and checks
// whether that redo survives. The before half already empties the redo ring, which is why the
// after half needn't do so again.
TEST(CommandManager, EveryNewStepEmptiesTheRedoHistory)
{
    struct Case
    {
        const char* name;
        std::function<void(TestScene&)> push;
        int canRedo;
    };
    const Case cases[] = {
        {"stand-alone insert", [](TestScene& t) { addAndRecord(t, 50); }, 0},
        {"stand-alone reorder", [](TestScene& t) { CReorderCommand r(t.scene(), 0, 0, qm::kReorderToBack); }, 0},
        {"before half", [](TestScene& t) { CObjectStateCommand b(t.scene(), t.scene().GetObjectAt(0), 0); }, 0},
        {"a whole pair", [](TestScene& t) { recordMove(t, {0}, CPointF(3, 3)); }, 0},
        // The after half alone belongs to a step already begun.
        {"after half", [](TestScene& t) { CObjectStateCommand a(t.scene(), t.scene().GetObjectAt(0), 1); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene t;
        addAndRecord(t, 0);
        addAndRecord(t, 10);
        // Leaves one object at index 0, which the pushes below rely on, and one insert in the redo
        // ring.
        ASSERT_EQ(t.undo().Undo(), 1);
        ASSERT_EQ(t.undo().CanRedo(), 1);
        c.push(t);
        EXPECT_EQ(t.undo().CanRedo(), c.canRedo);
    }
}

// Each case records a step and then changes the scene behind the history's back. Undo must notice
// the mismatch, return 0, change no byte and throw the record away.
TEST(CommandManager, RecordsThatNoLongerFitAreDropped)
{
    struct Case
    {
        const char* name;
        // Records one step, then changes the scene without recording.
        std::function<void(TestScene&)> staleStep;
    };
    const Case cases[] = {
        {"insert whose index is gone",
         [](TestScene& t) {
             // Three objects already exist, so this insert is recorded at index 3. Deleting 3 and
             // then 2 leaves two objects and nothing at that index; DeleteObjectAt itself adds no
             // undo record.
             addAndRecord(t, 30);
             t.scene().DeleteObjectAt(3);
             t.scene().DeleteObjectAt(2);
         }},
        {"insert whose object was replaced by another kind",
         [](TestScene& t) {
             addAndRecord(t, 30);
             t.scene().DeleteObjectAt(3);
             // Puts a star at index 3, so the index and the object count fit again and the kind of
             // object is what gives the mismatch away.
             auto other = std::make_unique<CStarObject>();
             other->SetSize(5);
             other->SetParameters(1, 5, 0, 0, 1);
             other->Refresh();
             t.scene().AddObject(std::move(other));
         }},
        {"transform of an index that is gone",
         [](TestScene& t) {
             // Index 0 is still valid and only index 2 is gone, yet the whole step must be
             // refused. Moving object 0 back alone would leave half an undo in the scene.
             recordMove(t, {0, 2}, CPointF(4, 4));
             t.scene().DeleteObjectAt(2);
         }},
        {"state pair whose object changed kind",
         [](TestScene& t) {
             CObjectStateCommand before(t.scene(), t.scene().GetObjectAt(1), 0);
             t.scene().GetObjectAt(1)->m_opacity = 0.5f;
             CObjectStateCommand after(t.scene(), t.scene().GetObjectAt(1), 1);
             auto other = std::make_unique<CElipseObject>();
             other->Refresh();
             // Deleting and then inserting at the same index keeps the count at three, so the
             // record can't be refused for a missing index.
             t.scene().DeleteObjectAt(1);
             t.scene().InsertObject(std::move(other), 1);
         }},
        {"reorder from an index that is gone",
         [](TestScene& t) {
             // Object 2 of three is already at the front, so the record runs from 2 to 2. The two
             // deletions then leave just index 0.
             t.scene().BringToFront(t.scene().GetObjectAt(2));
             CReorderCommand record(t.scene(), 2, 2, qm::kReorderToFront);
             t.scene().DeleteObjectAt(2);
             t.scene().DeleteObjectAt(1);
         }},
        {"deleted objects whose places are gone",
         [](TestScene& t) {
             // DeleteSelectedObjects records its own step here, with the objects from places 1 and
             // 2. Emptying the scene afterwards leaves no neighbours around which those places
             // would make sense.
             t.scene().GetObjectAt(1)->SetSelected(1);
             t.scene().GetObjectAt(2)->SetSelected(1);
             t.scene().DeleteSelectedObjects();
             t.scene().DeleteAllObjects();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene t;
        for (int i = 0; i < 3; ++i)
            t.addFixed(static_cast<float>(20 * i), 0);
        c.staleStep(t);
        // Taken after the stale step, so the comparison below shows whether the refused undo
        // touched anything.
        const std::vector<uint8_t> before = t.bytes();
        EXPECT_EQ(t.undo().Undo(), 0);
        EXPECT_EQ(t.bytes(), before);
        // Dropped: neither to undo again nor to redo.
        EXPECT_EQ(t.undo().CanUndo(), 0);
        EXPECT_EQ(t.undo().CanRedo(), 0);
    }
}

// Checks what happens when the top record is a half without its partner directly beneath it. One
// Undo call removes just that half and returns 0; the record below is left for the next call.
TEST(CommandManager, OnlyThePairedRecordIsReplayedWithAHalf)
{
    // An after half whose before half never came: dropped, and the step
    // below it stays in place for the next undo.
    {
        TestScene t;
        t.addFixed(0, 0);
        addAndRecord(t, 10);
        CObjectStateCommand orphan(t.scene(), t.scene().GetObjectAt(0), 1);
        EXPECT_EQ(t.undo().Undo(), 0);
        EXPECT_EQ(t.scene().GetObjectCount(), 2);
        // The orphan is already off the ring, so this second call reaches the insert and removes
        // its object.
        EXPECT_EQ(t.undo().Undo(), 1);
        EXPECT_EQ(t.scene().GetObjectCount(), 1);
    }
    // A before half left on top by an edit that never finished: dropped;
    // the whole pair below undoes next.
    {
        TestScene t;
        t.addFixed(0, 0);
        const std::vector<uint8_t> start = t.bytes();
        recordMove(t, {0}, CPointF(5, 0));
        CTransformObjectsCommand unfinished(t.scene(), {0}, 0);
        EXPECT_EQ(t.undo().Undo(), 0);
        EXPECT_EQ(t.undo().Undo(), 1);
        EXPECT_EQ(t.bytes(), start);
    }
    // Halves of two different records never pair.
    {
        TestScene t;
        t.addFixed(0, 0);
        // Object state and transform halves are stacked in the right order, 0 then 1, and concern
        // the same object. The differing record types alone must keep them apart.
        CObjectStateCommand before(t.scene(), t.scene().GetObjectAt(0), 0);
        CTransformObjectsCommand after(t.scene(), {0}, 1);
        const std::vector<uint8_t> state = t.bytes();
        EXPECT_EQ(t.undo().Undo(), 0);
        // The first call dropped the after half and left the before half, which is now itself an
        // orphan and is dropped by the second call.
        EXPECT_EQ(t.undo().GetUndoRing().GetCount(), 1);
        EXPECT_EQ(t.undo().Undo(), 0);
        EXPECT_EQ(t.bytes(), state);
        EXPECT_EQ(t.undo().CanUndo(), 0);
    }
}

// A record type without a class (9 until the group arrives, or an unused code).
class UnknownRecord : public CUndoCommand
{
public:
    explicit UnknownRecord(int32_t type) : CUndoCommand(type, 1) {}
    void Redo(CScene&) override {}
    void Undo(CScene&) override {}
    void Serialize(qm::Archive& ar) override
    {
        ar.writeInt32(m_type);
        ar.writeInt32(m_type);
        ar.writeInt32(42);
    }
    // Accepts any scene and partner, so this class's own check can't be the cause of a drop.
    bool Fits(const CScene&, bool, const CUndoCommand*) const override { return true; }
};

// Unlike a stale record, a record of these types counts as a successful step: Undo and Redo return
// 1 and move it between the rings, while the scene keeps its bytes.
TEST(CommandManager, TypesWithoutARecordMoveOverAndApplyNothing)
{
    for (int32_t type : {10, 13}) {
        TestScene t;
        t.addFixed(0, 0);
        const std::vector<uint8_t> state = t.bytes();
        UnknownRecord record(type);
        t.undo().Push(record, 1);
        EXPECT_EQ(t.undo().Undo(), 1) << type;
        EXPECT_EQ(t.undo().CanRedo(), 1);
        EXPECT_EQ(t.undo().Redo(), 1);
        EXPECT_EQ(t.bytes(), state);
    }
}

// The deletion is recorded while the factory still knows the object's kind, and the factory is
// changed afterwards. The failure therefore shows up when undo tries to rebuild the object, and
// must leave neither an object nor a redo record.
TEST(CommandManager, ARecordOfAnUnknownKindIsDropped)
{
    TestScene t;
    t.addFixed(0, 0)->SetSelected(1);
    t.scene().DeleteSelectedObjects();
    // The "Fixed" kind is no longer known: the deleted object's record
    // cannot be read back.
    t.scene().SetObjectFactory(&CreateObjectByKind);
    EXPECT_EQ(t.undo().Undo(), 0);
    EXPECT_EQ(t.scene().GetObjectCount(), 0);
    EXPECT_EQ(t.undo().CanRedo(), 0);
}

// Counts captures and restores separately, so a capture that is never given back shows up as a
// difference between the two totals.
class CountingKeeper : public qm::FocusKeeper
{
public:
    class Token : public qm::FocusToken
    {
    public:
        explicit Token(int& restores) : m_restores(restores) {}
        void Restore() override { ++m_restores; }

    private:
        // Refers to the keeper's own counter, so the keeper must outlive every token it hands out.
        int& m_restores;
    };
    std::unique_ptr<qm::FocusToken> Capture() override
    {
        ++m_captures;
        return std::make_unique<Token>(m_restores);
    }
    int m_captures = 0;
    int m_restores = 0;
};

// Two undos and one redo make three captures and three restores. The move has two records but is
// one step, so it takes the focus once.
TEST(CommandManager, FocusIsGivenBackAfterEachStep)
{
    TestScene t;
    CountingKeeper keeper;
    t.undo().SetFocusKeeper(&keeper);
    addAndRecord(t, 0);
    recordMove(t, {0}, CPointF(1, 1));
    EXPECT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(t.undo().Redo(), 1);
    EXPECT_EQ(keeper.m_captures, 3);
    EXPECT_EQ(keeper.m_restores, 3);
    // Nothing to undo: no step, no focus taken.
    t.undo().Clear();
    EXPECT_EQ(t.undo().Undo(), 0);
    EXPECT_EQ(keeper.m_captures, 3);
    // The keeper is declared after the scene and so is destroyed first; detaching it keeps the
    // manager from holding a dangling pointer.
    t.undo().SetFocusKeeper(nullptr);
}

// Checks creation by the exact class name, the size derived from the settings, and the lifetime of
// the process-wide manager.
TEST(CommandManager, MadeByNameAndSizedByTheSettings)
{
    TestScene t;
    // A manager made by name starts with room for one pair, whereas the scene's own manager in the
    // first test holds ten records.
    EXPECT_EQ(CComandmanger::CreateByName("CComandmanger", t.scene())->GetCapacity(), 2);
    EXPECT_EQ(CComandmanger::CreateByName("CCommandManager", t.scene()), nullptr);
    EXPECT_STREQ(t.undo().GetRuntimeClassName(), "CComandmanger");
    struct Case
    {
        int steps;
        int capacity;
    };
    // Capacity is twice the step count, with the steps held between 1 and 1000: 5 gives 10, both 0
    // and -3 count as 1 and give 2, and 1000000 counts as 1000 and gives 2000.
    for (const Case& c : {Case{5, 10}, Case{1, 2}, Case{0, 2}, Case{-3, 2}, Case{1000000, 2000}}) {
        qm::test::TempDir dir;
        qm::SetAppDirOverride(dir.path());
        CScene scene;
        // Set before the manager is first asked for, so that the size reflects this value.
        scene.GetSystemSet().m_undoSteps = c.steps;
        EXPECT_EQ(qm::CommandManagerOf(scene).GetCapacity(), c.capacity) << c.steps;
        EXPECT_EQ(&qm::CommandManagerOf(scene), scene.GetHistory());
        qm::test::restoreOwnProgramFolder();
    }
    // The process scene's manager goes with it.
    qm::test::TempDir dir;
    qm::SetAppDirOverride(dir.path());
    CComandmanger* manager = GetCommandManager();
    EXPECT_EQ(GetCommandManager(), manager);
    DestroyCommandManager();
    EXPECT_EQ(GetScene()->GetHistory(), nullptr);
    DestroyScene();
    // A second destroy with neither manager nor scene left must do nothing, and in particular must
    // not bring a new scene into being, as the next check confirms.
    DestroyCommandManager();
    EXPECT_EQ(GetExistingScene(), nullptr);
    qm::test::restoreOwnProgramFolder();
}

} // namespace
