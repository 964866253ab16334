#pragma once
// The random edit session behind the undo soaks: each edit is undone and
// redone at once and the picture compared with what it was; at every
// checkpoint the whole stretch since the last one is undone step by step
// and redone again, each picture compared with the one recorded on the way.
// An edit that changes the picture must record one step, and a step must
// change the picture. The picture is the project file's body with the
// objects' selection flags left out (choosing objects is no edit), and the
// objects' selection areas where undo is meant to give them back (whatever
// is selected, which undo does not give back).
//
// A soak supplies its edits (SoakOp) and how objects are chosen between
// them. QM_SOAK_STEPS sets the steps per seed, QM_SOAK_SEEDS the seeds
// ("1,2,3"), QM_SOAK_TRACE prints each step.

#include "geometry/point_f.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

class CComandmanger;
class CGraphObject;
class CScene;

namespace qm::test {

// What a step is compared by.
struct SoakPicture
{
    std::vector<uint8_t> objects;
    // Every object's selection area in list order, in force or waiting
    // aside, then the area of no object: its polygons, whether it is in
    // force, its polygons kept for reselecting.
    struct Area
    {
        std::vector<std::vector<CPointF>> polygons;
        int active = 0;
        std::vector<std::vector<CPointF>> backup;
        bool operator==(const Area&) const = default;
    };
    std::vector<Area> areas;
    bool operator==(const SoakPicture&) const = default;
};

struct SoakOp
{
    const char* name;
    std::function<bool()> applies;
    std::function<void()> run;
    // Cutting pixels lets the area go with them, and undo gives the pixels
    // back, not the area.
    bool areaComesBack = true;
    // Its step may leave the picture's bytes as they were: moving an object
    // past its twin (a copy pasted onto its original) is an edit the bytes
    // cannot show.
    bool mayLookUnchanged = false;
};

int SoakStepsFromEnvironment(int fallback);
std::vector<unsigned> SoakSeedsFromEnvironment();

class UndoSoak
{
public:
    UndoSoak(CScene& scene, unsigned seed);
    virtual ~UndoSoak() = default;

    // The picture as it is now becomes the first checkpoint; the history
    // starts empty.
    void Begin();
    // One random edit, undone and redone at once. False (with a message)
    // when undo or redo does not give the picture it must, or when the edit
    // changed the picture without a step or recorded a step that changes
    // nothing.
    bool Step(int index, std::string& failure);
    // The stretch since the last checkpoint undone and redone step by step.
    bool Checkpoint(int index, std::string& failure);
    // Steps and checkpoints (every 40 steps and at the end); the figures go
    // to stdout.
    bool Run(int steps, std::string& failure);

    SoakPicture Picture(bool withArea);
    CScene& Scene() { return m_scene; }
    CComandmanger& History();
    int Random(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }
    float Coord(int n) { return static_cast<float>(Random(n)); }
    unsigned Bits() { return m_rng(); }
    // A star 10 to 10 + spread pixels across with 5 to 7 points.
    std::unique_ptr<CGraphObject> RandomStar(int spread);
    // A paint object of least to least + spread pixels a side, each pixel an
    // opaque random colour.
    std::unique_ptr<CGraphObject> RandomPaintObject(int least, int spread);

protected:
    // The edits this soak draws from.
    virtual const std::vector<SoakOp>& Ops() = 0;
    // A random choice of objects before each edit (no edit itself).
    virtual void ChooseObjects();
    // Extra words for the trace line of a step.
    virtual std::string Describe() { return {}; }

private:
    const SoakOp& pickOp();
    std::string difference(const SoakPicture& expected);
    std::vector<uint8_t> projectBytes();

    struct TrailStep
    {
        SoakPicture picture;
        std::string name;
    };

    CScene& m_scene;
    std::mt19937 m_rng;
    std::vector<TrailStep> m_trail;
    SoakPicture m_checkpointPicture;
};

} // namespace qm::test
