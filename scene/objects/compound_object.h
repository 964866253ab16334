#pragma once
// The group (kind "Compound"): it owns its members and stands in the picture
// as one object with one transform. The members keep their own transforms
// in canvas coordinates; the group renders them off screen into its own
// pixels, so that moving, rotating or scaling the group moves its pixels and
// leaves the members where they were when it was formed. Ungrouping puts
// them back as they lay.

#include "platform/int_geometry.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/object_factory.h"

#include <memory>
#include <vector>

namespace qm {
// The group's outline lies this far inside the members' united bounds.
constexpr int kGroupOutlineInset = 2;
} // namespace qm

class CCompoundObject : public CCurverObject
{
public:
    // No members, kind "Compound". Records of members are read with the
    // factory (CreateObjectByKind without one).
    explicit CCompoundObject(const qm::ObjectFactory* factory = nullptr);
    // A deep copy: the members are copied too.
    CCompoundObject(const CCompoundObject& other);
    // Deletes every member.
    ~CCompoundObject() override;

    std::unique_ptr<CGraphObject> Clone() const override;

    // Takes the objects as members (in drawing order) and rebuilds the
    // group around them: the outline is their united bounds (rendered in
    // views) less 2 pixels on each side, centred on the group's origin; the
    // group's position and centre are the middle of that rectangle. Their
    // rows go under the group's row.
    void SetChildren(std::vector<std::unique_ptr<CGraphObject>> children, qm::ObjectViews& views);
    // The members, in drawing order.
    void GetChildren(std::vector<CGraphObject*>& out) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Hands the members back without deleting them; the group is empty.
    std::vector<std::unique_ptr<CGraphObject>> DetachChildren();

    // The row exists and the group will be rendered; its outline and centre
    // are rebuilt from the members at the next render, keeping the group's
    // position (a group moved before it was stored stays where it was).
    int Refresh() override;
    // Renders the members that changed, then composes them off screen into
    // the group's pixels (the renderer's hidden surface).
    int RenderInViews(qm::ObjectViews& views) override;
    // Member count, each member's kind name and record, then the group's
    // own shared record. A member of an unknown kind throws
    // qm::ArchiveError and leaves the group as it was.
    void Serialize(qm::Archive& ar) override;

    void SetObjectFactory(const qm::ObjectFactory* factory) { m_factory = factory; }

    // The middle of the members' bounds when the group was last laid out,
    // in canvas pixels.
    qm::Point m_centre;

private:
    // Outline and centre from the members' bounds; place: the group's
    // position becomes the centre too.
    void layout(qm::ObjectViews& views, bool place);
    void adoptRows();

    std::vector<std::unique_ptr<CGraphObject>> m_children;
    const qm::ObjectFactory* m_factory = nullptr;
    bool m_layoutPending = false;
};

namespace qm {

// Alignment modes of AlignObjects.
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 1;
constexpr int kAlignTop = 2;
constexpr int kAlignBottom = 3;
constexpr int kAlignCentre = 4;

} // namespace qm

// Moves the objects' positions so that their bounds (rendered in views) line
// up by mode with the union of all their bounds, or with the canvas
// (0, 0, canvasWidth, canvasHeight) when there is one object only. Another
// mode moves nothing.
void AlignObjects(const std::vector<CGraphObject*>& objects, int mode, qm::ObjectViews& views, int canvasWidth,
                  int canvasHeight);
