/*
 * Puts a scene through randomly chosen operations and checks that the undo history reproduces it,
 * by comparing serialized pictures of the scene. Run calls Step for each operation, which is
 * undone and redone at once and, if it recorded an undo step, added to m_trail. At intervals
 * Checkpoint undoes and redoes the whole trail, then empties trail and history together. Begin has
 * to be called before Run, which does not do it itself, because it takes the picture the first
 * checkpoint goes back to.
 */
#include "tests/support/undo_soak.h"

#include "scene/objects/painter_object.h"
#include "scene/objects/star_object.h"

#include "platform/archive.h"
#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "scene/selection/selection_area.h"
#include "scene/undo/command_manager.h"
#include "tests/support/scene_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qm::test {

namespace {
constexpr int kCheckpointEvery = 40;
}

// A variable that is set but empty counts as unset and gives the fallback.
int SoakStepsFromEnvironment(int fallback)
{
    const char* v = std::getenv("QM_SOAK_STEPS");
    return v && *v ? std::atoi(v) : fallback;
}

// The list is separated by commas: "7,8" gives the seeds 7 and 8, and an unset or empty variable
// gives 1, 2 and 3. std::stoul throws on an item that is not a number, such as the empty one in
// "1,,2".
std::vector<unsigned> SoakSeedsFromEnvironment()
{
    std::vector<unsigned> seeds;
    const char* v = std::getenv("QM_SOAK_SEEDS");
    std::stringstream in(v && *v ? v : "1,2,3");
    for (std::string item; std::getline(in, item, ',');)
        seeds.push_back(static_cast<unsigned>(std::stoul(item)));
    return seeds;
}

UndoSoak::UndoSoak(CScene& scene, unsigned seed) : m_scene(scene), m_rng(seed) {}

CComandmanger& UndoSoak::History()
{
    return qm::CommandManagerOf(m_scene);
}

void UndoSoak::Begin()
{
    // History and trail are emptied together, because Checkpoint expects one undo step for each
    // trail entry.
    History().Clear();
    m_trail.clear();
    m_checkpointPicture = Picture(false);
}

bool UndoSoak::Step(int index, std::string& failure)
{
    // The selection and the operation are settled before the first picture is taken, so that the
    // pictures differ only by what the operation does.
    ChooseObjects();
    const SoakOp& op = pickOp();
    const bool withArea = op.areaComesBack;
    const SoakPicture before = Picture(withArea);
    // Areas are always included here, even if undo is not expected to restore them, for the test
    // below whether the operation did anything.
    const SoakPicture beforeAll = withArea ? before : Picture(true);
    const int blobs = History().GetUndoRing().GetCount();
    if (std::getenv("QM_SOAK_TRACE"))
        std::printf("step %d: %s, %d selected%s\n", index, op.name, m_scene.CountSelectedObjects(), Describe().c_str());
    op.run();
    const SoakPicture after = Picture(withArea);
    const bool pushed = History().GetUndoRing().GetCount() != blobs;
    std::ostringstream where;
    where << "step " << index << " (" << op.name << ")";
    // An operation may decline to record a step, but then it must have left the picture as it was.
    if (!pushed) {
        if (!(after == before)) {
            failure = where.str() + ": changed the picture without an undo step";
            return false;
        }
        return true;
    }
    // An operation that altered only a selection area passes, since both sides include the areas.
    // When after was taken without them, a full picture is taken now.
    if (!op.mayLookUnchanged && beforeAll == (withArea ? after : Picture(true))) {
        failure = where.str() + ": recorded an undo step that changes nothing";
        return false;
    }
    // A refused Undo and a wrong picture give the same message. The difference is worked out while
    // the scene is still in its undone state.
    if (!History().Undo() || !(Picture(withArea) == before)) {
        failure = where.str() + ": undo does not give the picture before it back" + difference(before);
        return false;
    }
    // Redo also leaves the scene as the operation made it, which is where the next step starts.
    if (!History().Redo() || !(Picture(withArea) == after)) {
        failure = where.str() + ": redo does not give the picture after it back";
        return false;
    }
    // Stored without areas, because the trail mixes operations that bring the area back with
    // others that do not.
    m_trail.push_back({Picture(false), op.name});
    return true;
}

bool UndoSoak::Checkpoint(int index, std::string& failure)
{
    const SoakPicture now = Picture(false);
    // Undoing entry i must give the picture after entry i - 1, or the checkpoint picture for entry
    // 0. With three entries the undos are compared with entry 1, entry 0 and m_checkpointPicture,
    // and the redos below with entries 0, 1 and 2.
    for (size_t i = m_trail.size(); i-- > 0;) {
        const SoakPicture& expected = i == 0 ? m_checkpointPicture : m_trail[i - 1].picture;
        if (!History().Undo() || !(Picture(false) == expected)) {
            failure = "checkpoint at step " + std::to_string(index) + ": undoing " + m_trail[i].name +
                      " back to the checkpoint differs";
            return false;
        }
    }
    // With an empty trail neither loop compares anything, so the scene is held directly against
    // the last checkpoint.
    if (m_trail.empty() && !(now == m_checkpointPicture)) {
        failure = "checkpoint at step " + std::to_string(index) + ": changed without steps";
        return false;
    }
    for (size_t i = 0; i < m_trail.size(); ++i) {
        if (!History().Redo() || !(Picture(false) == m_trail[i].picture)) {
            failure = "checkpoint at step " + std::to_string(index) + ": redoing " + m_trail[i].name + " differs";
            return false;
        }
    }
    m_trail.clear();
    m_checkpointPicture = now;
    // The history starts again: the next stretch begins here.
    History().Clear();
    return true;
}

bool UndoSoak::Run(int steps, std::string& failure)
{
    int checkpoints = 0;
    for (int i = 1; i <= steps; ++i) {
        if (!Step(i, failure))
            return false;
        // The last step gets a checkpoint too, so no stretch is left unchecked: 100 steps have
        // checkpoints after 40, 80 and 100.
        if (i % kCheckpointEvery == 0 || i == steps) {
            if (!Checkpoint(i, failure))
                return false;
            ++checkpoints;
        }
    }
    std::printf("%d steps, %d checkpoints, no mismatch\n", steps, checkpoints);
    return true;
}

SoakPicture UndoSoak::Picture(bool withArea)
{
    SoakPicture p;
    const int count = m_scene.GetObjectCount();
    if (withArea) {
        const auto add = [&p](const qm::AreaSnapshot& snapshot) {
            SoakPicture::Area& area = p.areas.emplace_back();
            for (const CPointFArray& polygon : snapshot.polygons)
                area.polygons.emplace_back(polygon.begin(), polygon.end());
            area.active = snapshot.active;
            for (const CPointFArray& polygon : snapshot.backup)
                area.backup.emplace_back(polygon.begin(), polygon.end());
        };
        for (int i = 0; i < count; ++i)
            add(m_scene.SelectionAreaOf(*m_scene.GetObjectAt(i)));
        // The last entry is the scene's own area, left empty when an owner is set. With areas
        // requested the list thus has one entry more than there are objects and is never empty,
        // which difference() relies on to tell the two sorts of picture apart.
        add(m_scene.GetSelectionAreaOwner() ? qm::AreaSnapshot{} : m_scene.GetSelectionArea().Snapshot());
    }
    // The flags go out of the bytes and come back as they were; the scene's
    // selection stays the one it knows.
    m_scene.GetSelectedObject();
    std::vector<int32_t> flags;
    for (int i = 0; i < count; ++i) {
        flags.push_back(m_scene.GetObjectAt(i)->m_selected);
        m_scene.GetObjectAt(i)->m_selected = 0;
    }
    // Has to run between clearing and restoring the flags; a mere change of selection therefore
    // does not count as a difference.
    p.objects = projectBytes();
    for (int i = 0; i < count; ++i)
        m_scene.GetObjectAt(i)->m_selected = flags[static_cast<size_t>(i)];
    return p;
}

void UndoSoak::ChooseObjects()
{
    // Mostly one, sometimes several, now and then none.
    m_scene.ClearSelection();
    const int count = m_scene.GetObjectCount();
    if (count == 0 || Random(10) == 0)
        return;
    const int n = Random(4) == 0 ? 1 + Random(3) : 1;
    // The same object can be drawn twice, so n is an upper limit: draws of 5, 5 and 2 select two
    // objects.
    for (int i = 0; i < n; ++i)
        m_scene.GetObjectAt(Random(count))->SetSelected(1);
}

// Draws until an operation applies, with a new selection after each refusal, so at least one must
// be able to apply or the loop does not end. The result refers into the vector behind Ops(), which
// must stay unchanged while Step uses it.
const SoakOp& UndoSoak::pickOp()
{
    const std::vector<SoakOp>& ops = Ops();
    for (;;) {
        const SoakOp& op = ops[static_cast<size_t>(Random(static_cast<int>(ops.size())))];
        if (op.applies())
            return op;
        ChooseObjects();
    }
}

std::string UndoSoak::difference(const SoakPicture& expected)
{
    const SoakPicture now = Picture(!expected.areas.empty());
    std::ostringstream out;
    out << " (objects " << now.objects.size() << " bytes, expected " << expected.objects.size();
    // Stops at the first unequal byte or at the end of the shorter picture: 118 bytes that match
    // the start of 120 give 118. The record sizes listed after it help to find the object that
    // byte belongs to.
    size_t i = 0;
    while (i < now.objects.size() && i < expected.objects.size() && now.objects[i] == expected.objects[i])
        ++i;
    out << ", first difference at byte " << i << "; areas " << (now.areas == expected.areas ? "same" : "differ")
        << ", objects with their record sizes:";
    for (int k = 0; k < m_scene.GetObjectCount(); ++k) {
        const CGraphObject& o = *m_scene.GetObjectAt(k);
        out << " " << o.m_kind << (o.m_selected ? "*" : "") << "/" << recordBytes(o).size();
    }
    out << ")";
    return out.str();
}

// The settings and the objects as a project file holds them (a paint
// object's record elsewhere carries the selection area too).
std::vector<uint8_t> UndoSoak::projectBytes()
{
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        ar.setProjectFile(true);
        // A copy is serialized, so the scene's own settings are not touched.
        CProjectSet settings = m_scene.GetProjectSet();
        settings.Serialize(ar);
        // The count and each object's kind go in beside the records, so a lost object or a changed
        // kind shows up as a difference.
        ar.writeInt32(m_scene.GetObjectCount());
        for (int i = 0; i < m_scene.GetObjectCount(); ++i) {
            CGraphObject* o = m_scene.GetObjectAt(i);
            ar.writeString(o->m_kind);
            o->Serialize(ar);
        }
        // Flushed, and the archive closed by the end of the block, before the bytes are taken from
        // the stream.
        ar.flush();
    }
    return stream.takeBytes();
}

// The star is not yet in the scene; it belongs to the caller.
std::unique_ptr<CGraphObject> UndoSoak::RandomStar(int spread)
{
    auto star = std::make_unique<CStarObject>();
    star->SetSize(10.0f + Coord(spread));
    star->SetParameters(0.5f, 5 + Random(3), 0.25f, 10.0f, 1);
    return star;
}

std::unique_ptr<CGraphObject> UndoSoak::RandomPaintObject(int least, int spread)
{
    // Width and height are drawn separately. The braces fix the order of the two draws, which
    // parentheses would leave to the compiler.
    CPixelBuffer pixels(qm::Rect{0, 0, least + Random(spread), least + Random(spread)});
    for (size_t i = 0; i < pixels.PixelCount(); ++i)
        pixels.Data()[i] = 0xFF000000u | (Bits() & 0xFFFFFFu);
    auto painter = std::make_unique<CPainterObject>();
    painter->CreateFromPixels(std::move(pixels));
    return painter;
}

} // namespace qm::test
