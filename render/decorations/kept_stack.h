#pragma once
// What a decorated render keeps for the next render of the same shape, on
// the view side (RenderMemo, by the shape's render key): the state of the
// walk over the decorations after each one of them.
//
// The walk runs front to back and a decoration depends only on what lies in
// front of it (the masks, the shift and depth reached so far, the pixels
// stacked so far), all within one frame: the bounds, the warped outline, the
// set's edge flag and material texture. So when a render finds the frame of
// the last render, it takes the state after the last decoration that is
// unchanged and draws only from there; and a decoration whose shape settings
// are unchanged (only its fill, texture, effect or switch changed) takes its
// mask from the last render instead of making it again. Every kept buffer
// holds only the part that is not 0, and parts that a step leaves as they
// were are shared with the step before. Anything else that changes (the
// outline, the bounds) starts a new stack.

#include "geometry/point_f.h"
#include "platform/int_geometry.h"
#include "platform/large_blocks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CMaskBuffer;
class CPixelBuffer;

namespace qm {

// The part of a mask of the bounds that is not 0.
struct KeptMask
{
    Rect box; // buffer columns and rows; empty when every byte is 0
    LargeArray<uint8_t> bytes;

    // The covered part of mask.
    static std::shared_ptr<const KeptMask> Of(const CMaskBuffer& mask);
    // The part of mask inside box, its covered part (coverageBox).
    static std::shared_ptr<const KeptMask> Of(const CMaskBuffer& mask, const Rect& box);
    // mask (the same size as the one kept) becomes the kept mask again.
    void RestoreInto(CMaskBuffer& mask) const;
};

// The part of a pixel buffer of the bounds inside box (every pixel outside
// it is 0).
struct KeptPixels
{
    Rect box;
    LargeArray<uint32_t> pixels;

    static std::shared_ptr<const KeptPixels> Of(const CPixelBuffer& pixels, const Rect& box);
    void RestoreInto(CPixelBuffer& pixels) const;
};

// The walk after one decoration (at its position in the render order).
struct KeptStep
{
    // The decoration's record, and the part of it that its mask depends on.
    std::vector<uint8_t> record;
    std::vector<uint8_t> shapeKey;
    // Its fill writes every pixel, so what the decoration before it left in
    // the shared pixel buffer cannot show: the walk may start again here.
    bool startsAfresh = false;
    // Its mask (the next one's front mask), the outer mask of the last edge
    // so far (null: the base mask), the frame's clip area.
    std::shared_ptr<const KeptMask> mask;
    std::shared_ptr<const KeptMask> outer;
    std::shared_ptr<const KeptMask> frameClip;
    CPointF offset{0.0f, 0.0f};
    float inset = 0.0f;
    bool clipByFrame = false;
    // The stacked pixels; null when they were not kept (the stack's bytes
    // ran out).
    std::shared_ptr<const KeptPixels> accumulated;
};

// The box of the mask's bytes that are not 0 (buffer columns and rows).
Rect coverageBox(const CMaskBuffer& mask);

// What the snapshot of one step would copy, told before it copies: the
// covered box of each mask it does not share with another step, and the box
// of the stacked pixels unless it shares those with the step before.
struct StepCopies
{
    std::optional<Rect> mask;
    std::optional<Rect> outer;
    std::optional<Rect> frameClip;
    std::optional<Rect> pixels;

    size_t MaskBytes() const;
    // The masks' and the pixels'.
    size_t Bytes() const;
};

// What a render knows of each of its decorations before it draws them, for
// the comparison with the last render's steps.
struct StepKeys
{
    std::vector<uint8_t> record;
    std::vector<uint8_t> shapeKey;
    bool startsAfresh = false;
};

struct KeptStack
{
    // What the whole walk depends on besides the decorations.
    std::vector<uint8_t> frame;
    std::vector<KeptStep> steps;

    // The bytes of the buffers held (shared ones once).
    size_t Bytes() const;
};

// The position from which a render with these decorations (render order)
// must draw, the last stack's steps before it standing for the rest: the
// first changed decoration, or an earlier one where the state after the one
// before it was not kept or the one at it does not start afresh. 0 without
// a last stack.
size_t ResumePosition(const KeptStack* last, const std::vector<StepKeys>& keys);
// Whether the decoration at position p can take its mask from the last
// stack, given that every one before it from the resume position did.
bool MaskIsKept(const KeptStack& last, const std::vector<StepKeys>& keys, size_t p);

// The stacks of the renders run last, most recent first out of reach of the
// limits: at most capacity stacks and byteLimit bytes (their share of the
// render budget, which each render sets). A shape may hold more than one,
// one per frame: an undo, a dialog's Cancel or a value typed and typed back
// returns to a frame it had a moment ago.
class KeptStacks
{
public:
    KeptStacks(size_t capacity, size_t byteLimit);

    // The bytes the stacks may hold from now on; those used longest ago go
    // until the rest fit.
    void SetByteLimit(size_t byteLimit);
    // Room for a stack being built that has copied bytes so far: the stacks
    // used longest ago go first (not inUse, the one the render draws from)
    // until it fits beside them; false when it does not fit even then.
    bool MakeRoom(size_t bytes, const KeptStack* inUse);
    // The same for bytes that include a copy of the stacked pixels, which a
    // stack keeps only while it holds at most half the limit, so that the
    // stack of another frame (a value typed back) still fits beside it.
    bool MakeRoomForPixels(size_t bytes, const KeptStack* inUse);

    // The shape's stack of that frame, or null.
    std::shared_ptr<const KeptStack> Find(uint64_t shape, const std::vector<uint8_t>& frame);
    // The shape's stack for its frame from now on (older ones go while over
    // the limits; a stack over the byte limit on its own is not kept).
    void Keep(uint64_t shape, std::shared_ptr<const KeptStack> stack);
    // Whether a stack of the shape is kept.
    bool Holds(uint64_t shape) const;
    // Every stack of the shape.
    void Forget(uint64_t shape);
    void Clear();

    size_t Size() const { return m_entries.size(); }
    size_t Bytes() const { return m_bytes; }
    size_t ByteLimit() const { return m_byteLimit; }

    // How the last render through these stacks went: the position it drew
    // from (the steps before came from its last stack) and the masks it
    // took from there.
    struct Use
    {
        size_t start = 0;
        size_t masksKept = 0;
    };
    void NoteUse(Use use) { m_lastUse = use; }
    Use LastUse() const { return m_lastUse; }

private:
    struct Entry
    {
        uint64_t shape = 0;
        std::shared_ptr<const KeptStack> stack;
        size_t bytes = 0;
        uint64_t used = 0;
    };

    size_t m_capacity;
    size_t m_byteLimit;
    size_t m_bytes = 0;
    uint64_t m_clock = 0;
    std::vector<Entry> m_entries;
    Use m_lastUse;
};

} // namespace qm
