/*
 * Maps kind names to functions that make default-constructed objects. CreateObjectByKind and
 * IsKnownKind search the same constant table, so one new entry there reaches both.
 */
#include "scene/objects/object_factory.h"

#include "scene/objects/compound_object.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/figure_text_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/star_object.h"
#include "scene/objects/text_object.h"

namespace {

struct KindEntry
{
    const char* kind;
    // May be null: IsKnownKind then still answers true for the kind, while CreateObjectByKind
    // returns null.
    std::unique_ptr<CGraphObject> (*make)();
};

template <class T> std::unique_ptr<CGraphObject> make()
{
    return std::make_unique<T>();
}

// The factory's table, in its order.
constexpr KindEntry kKinds[] = {
    {qm::kKindCurver, &make<CCurverObject>},
    {qm::kKindText, &make<CTextObject>},
    {qm::kKindPainter, &make<CPainterObject>},
    {qm::kKindStar, &make<CStarObject>},
    {qm::kKindElipse, &make<CElipseObject>},
    {qm::kKindCompound, &make<CCompoundObject>},
    {qm::kKindFigureText, &make<CFigureTextObject>},
};

} // namespace

std::unique_ptr<CGraphObject> CreateObjectByKind(const std::string& kind)
{
    // The comparison is by characters, not by address: "star" matches the fourth entry, while
    // "Star" passes all seven and ends in null.
    for (const KindEntry& e : kKinds)
        if (kind == e.kind)
            return e.make ? e.make() : nullptr;
    return nullptr;
}

namespace qm {

bool IsKnownKind(const std::string& kind)
{
    for (const KindEntry& e : kKinds)
        if (kind == e.kind)
            return true;
    return false;
}

} // namespace qm
