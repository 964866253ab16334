#pragma once
// The base of every canvas object: on top of the styled shape (outline,
// look, mask, warps) the kind name objects are created and told apart by,
// the selected and visible state, the placement on the canvas, opacity, the
// object's row in the object tree, its edit frame, and the flags that say
// when it must be rendered and uploaded again. It writes and reads the part
// of the object record every kind shares.
//
// Pure like the styled shape: objects copy, compare and serialise without
// GL. Rendered pixels and textures live in qm::ObjectViews, which the
// operations that render, measure or draw take as an argument; the picture
// that holds an object is reached through qm::ObjectHost.

#include "geometry/object_transform.h"
#include "geometry/point_f.h"
#include "platform/int_geometry.h"
#include "render/decorations/styled_shape.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDecorationSet;
class CGraphObject;
class CObjectEditFrame;
class CPathFrame;
class CPathNodeArray;
class CSceneForm;
class CTCItem;

namespace qm {
class Archive;
class ObjectHost;
class ObjectViews;

// What CGraphObject::HitTestFrame found: a hit code and a handle index.
struct HitRecord
{
    int32_t code = 0;
    int32_t handle = -1;
};

// How objects are drawn on the canvas: the view, whether the render goes
// off screen (export, printing) and the picture's output scale then.
struct DrawParams
{
    const CSceneForm* view = nullptr;
    int offscreen = 0;
    float outputScale = 1.0f;
    // Moves the object by this much on top of its own position (a group
    // draws its members into its own pixels this way).
    CPointF shift{0.0f, 0.0f};
};

// The model-view matrix of CGraphObject::Draw, column-major: the object
// matrix (scale, rotation about position + offset, translation), then the
// zoom about the zoom centre (times the output scale off screen) and the pan.
void ObjectDrawMatrix(const CObjectTransform& t, const DrawParams& params, float out[16]);

// The ten handle points of an object's frame in window coordinates: 0-3
// the corners, 4 the rotation handle, 5-8 the edge middles (0-1, 1-2, 2-3,
// 3-0), 9 the rotation centre; each truncated toward zero.
void FrameHandlePoints(const CGraphObject& object, Point out[10]);

} // namespace qm

class CGraphObject : public CStyledShape
{
public:
    // Kind "Graph", visible, unselected, opacity 1, changed and texture-dirty,
    // the current decoration copied in, no outline (each kind makes one).
    CGraphObject();
    // A copy renders, uploads and sits in the tree on its own: it gets a new
    // edit frame, no tree item, no host and is changed and texture-dirty.
    CGraphObject(const CGraphObject& other);
    CGraphObject& operator=(const CGraphObject&) = delete;
    // Frees outline, edit frame and tree item, and the view's entries.
    ~CGraphObject() override;

    // A copy of the same kind (every kind overrides it).
    virtual std::unique_ptr<CGraphObject> Clone() const;

    // --- the twelve operations (after SetMask, SetMaskPath and Render of
    // the styled shape) ------------------------------------------------------
    // Uploads the rendered pixels when changed or texture-dirty; clears both
    // flags. 0 when neither was set.
    virtual int UpdateTexture(qm::ObjectViews& views);
    virtual CObjectTransform* GetTransform() { return &m_transform; }
    // 1 and nothing else here; every kind creates its tree item and sets
    // changed. 0 when the object cannot be built.
    virtual int Refresh() { return 1; }
    // The texture on the canvas with the transform and opacity.
    virtual void Draw(qm::ObjectViews& views, const qm::DrawParams& params);
    // With refresh set, re-syncs the edit frame's outline path; returns
    // refresh.
    virtual int SetFrame(int frame, int refresh);
    // The shared object record (storing or loading); kinds with data of
    // their own write it before or after. A record that cannot be read
    // throws qm::ArchiveError and leaves the object as it was.
    virtual void Serialize(qm::Archive& ar);
    // The object's row, made on first use.
    virtual CTCItem* GetTreeItem();

    // What views.render runs: the styled shape's render into the views'
    // entry; a group composes its members there instead.
    virtual int RenderInViews(qm::ObjectViews& views);

    // The pixels this object shows: its last render in the views (a paint
    // object's pixels are its own). Null before the first render.
    virtual const CPixelBuffer* GetRenderedPixels(const qm::ObjectViews& views) const;

    // --- state -------------------------------------------------------------
    std::string GetKindName() const { return m_kind; }
    // Selecting prepares the edit frame by kind.
    void SetSelected(int flag);
    // What selecting does to the edit frame: a "Curver" syncs its curve
    // path, every kind its outline path, text kinds their own paths.
    void PrepareEditFrame();
    // The part of the edit-frame sync that the text kinds add: a "Text"
    // syncs its text path, a "Figure Text" that is the scene's first
    // selected object (firstSelected) puts its contours in step.
    virtual void SyncKindEditFrame(int reset, bool firstSelected);
    // --- what the edit frame asks of the text kinds (nothing elsewhere) -------
    // The arrangement path's nodes and arrangement mode; 0 without text.
    virtual int GetArrangePath(CPathNodeArray& nodes, int& arrangeMode) const
    {
        (void)nodes;
        (void)arrangeMode;
        return 0;
    }
    // The text follows the path from now on (object coordinates).
    virtual void SetArrangePath(const CPathFrame& path) { (void)path; }
    // Whether the text is laid along its arrangement path.
    virtual int UsesArrangePath() const { return 0; }

    // changed := flag, texture-dirty := 1, and the picture is modified.
    void Invalidate(int changed);
    // Tells the picture that the object's place or look changed in a way
    // it did not see (a transform or opacity written in place): the canvas
    // draws it again at its next frame. Edits inside an undo step need not.
    void NoteChanged();
    // Raising it tells the picture (the canvas checks the object again).
    void SetTextureDirty(int flag);
    // Only this part (rendered-pixel coordinates) goes up at the next upload.
    void SetTextureDirtyRect(const qm::Rect& r) { m_textureUpdateRect = r; }
    const qm::Rect& GetTextureDirtyRect() const { return m_textureUpdateRect; }
    // The visibility: the tree item's flag once the item exists.
    int IsVisible() const;
    void SetVisible(int flag);

    // --- rendering ---------------------------------------------------------
    // Renders into the views when changed is set and the object has not
    // been rendered since it changed; the render's result, 0 when nothing
    // ran.
    int RenderIfChanged(qm::ObjectViews& views);
    // The whole rendered buffer into the texture at once.
    int UploadTextureNow(qm::ObjectViews& views);

    // --- edits -------------------------------------------------------------
    // A copy of the set replaces the decorations; then the frame at the
    // host's current frame, changed, and the picture modified.
    void SetDecorationSet(const CDecorationSet& set);
    CDecorationSet& GetDecorationSet() { return *m_decorations; }
    void SetTransform(const CObjectTransform& t) { m_transform = t; }
    // This object becomes a copy of other's record, keeping its own kind.
    void CloneFrom(const CGraphObject& other);
    // Deletes outline, edit frame and tree item.
    void FreeParts();

    // --- geometry and hit tests (window coordinates unless said) ------------
    // The canvas rectangle (rounded away from zero) of the rendered pixels
    // mapped through t; renders first when the object changed since its
    // last render.
    qm::Rect GetBoundingRect(qm::Rect& out, const CObjectTransform& t, qm::ObjectViews& views);
    // 1 when the point is inside the frame's two triangles or the bounding
    // rectangle on the window.
    int HitTest(qm::Point pt, qm::ObjectViews& views);
    // The frame tracker's codes 11 and 12, a handle (13 with its index),
    // inside (15) or a miss (10).
    void HitTestFrame(qm::Point pt, qm::HitRecord& hit, qm::ObjectViews& views);

    // --- links -------------------------------------------------------------
    // The picture holding the object (set by the scene and by groups).
    void SetHost(qm::ObjectHost* host) { m_host = host; }
    qm::ObjectHost* GetHost() const { return m_host; }
    // Set by the views the object was rendered in, so that it can drop its
    // entries there when it goes.
    void LinkViews(qm::ObjectViews* views) { m_views = views; }
    qm::ObjectViews* GetLinkedViews() const { return m_views; }

    CObjectEditFrame& GetEditFrame() { return *m_editFrame; }
    const CObjectEditFrame& GetEditFrame() const { return *m_editFrame; }
    CTCItem* GetTreeItemIfAny() const { return m_treeItem.get(); }
    // Hands the row over to whoever deletes it through the tree (its
    // visibility stays with the object); the next GetTreeItem makes a new one.
    std::unique_ptr<CTCItem> ReleaseTreeItem();

    int32_t m_treeItemStyle = 1;
    std::string m_kind;
    int32_t m_selected = 0;
    int32_t m_visible = 1;
    int32_t m_changed = 1;
    // The views hold a render of the object as it is since it last changed
    // (m_changed still asks for the upload).
    int32_t m_renderCurrent = 0;
    int32_t m_textureDirty = 1;
    CObjectTransform m_transform;
    float m_opacity = 1.0f;
    int32_t m_editing = 0;
    // Texture mipmaps (a paint object turns them off on screen).
    int32_t m_textureMipmap = 1;
    // The next upload's part; empty means the whole buffer.
    qm::Rect m_textureUpdateRect;

protected:
    // Marks the picture modified through the host, when there is one.
    void setHostModified();
    // changed := 1 or texture-dirty := 1, told to the picture.
    void markChanged();
    void markTextureDirty();
    // Loads the shared record without telling the host, for kinds whose own
    // part follows it: a read that fails later must leave the picture's
    // modified flag alone. The caller marks the picture modified once the
    // whole record is in.
    void loadSharedRecordQuietly(qm::Archive& ar);
    // After a record failed to load: the shared part, the kind name and the
    // picture's modified flag exactly as they were before the read began.
    void restoreAfterFailedRead(const CGraphObject& before);

private:
    std::unique_ptr<CTCItem> m_treeItem;
    std::unique_ptr<CObjectEditFrame> m_editFrame;
    qm::ObjectHost* m_host = nullptr;
    qm::ObjectViews* m_views = nullptr;
};

namespace qm {

// The object's record as bytes (what undo snapshots and comparisons hold).
std::vector<uint8_t> ObjectRecordBytes(const CGraphObject& object);
// Same kind and byte-equal records.
bool SameRecord(const CGraphObject& a, const CGraphObject& b);

} // namespace qm
