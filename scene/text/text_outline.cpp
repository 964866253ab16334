/*
 * Turns a style into a laid-out shape and supplies an arrangement path where the mode lacks one.
 * The text is first laid out straight from a copy of the style; its bounds then give the path,
 * which is stored in the caller's style before the second layout. A later call finds that path and
 * lays the text out on it directly.
 */
#include "scene/text/text_outline.h"

#include "geometry/contour_list.h"

namespace {

CPathNode nodeAt(float x, float y)
{
    CPathNode n{};
    n.m_anchor = CPointF(x, y);
    n.m_inControl = n.m_anchor;
    n.m_outControl = n.m_anchor;
    n.m_smooth = 1;
    n.m_selected = 0;
    return n;
}

bool needsArcPath(const CTextStyle& style)
{
    return style.m_arrangeMode == qm::kArrangeArc && style.m_arrangePath.GetSize() != 3;
}

bool needsLinePath(const CTextStyle& style)
{
    return style.m_arrangeMode != qm::kArrangeStraight && style.m_arrangeMode != qm::kArrangeArc &&
           style.m_arrangePath.GetSize() < 2;
}

} // namespace

namespace qm {

int EffectiveArrangeMode(const CTextStyle& style)
{
    return needsArcPath(style) || needsLinePath(style) ? kArrangeStraight : style.m_arrangeMode;
}

std::unique_ptr<CArtTextShape> BuildTextOutline(CTextStyle& style)
{
    auto shape = std::make_unique<CArtTextShape>();
    // The copy takes the effective mode, so the caller's style keeps the mode it asked for.
    CTextStyle laid = style;
    laid.m_arrangeMode = EffectiveArrangeMode(style);
    shape->SetStyle(laid);
    shape->Layout();
    // Text on a path takes its position from the path and is not centred.
    if (laid.m_arrangeMode != kArrangeStraight)
        return shape;

    Rect b = shape->GetBounds();
    // The middle is an integer division: bounds from 10 to 31 move by -20.
    shape->Offset(static_cast<float>(-((b.left + b.right) / 2)), static_cast<float>(-((b.top + b.bottom) / 2)));
    const bool arc = needsArcPath(style);
    if (!arc && !needsLinePath(style))
        return shape;

    // Whole pixels, as the bounds are.
    b = shape->GetBounds();
    const int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
    auto at = [](int x, int y) { return nodeAt(static_cast<float>(x), static_cast<float>(y)); };
    CPathNodeArray path;
    if (arc) {
        path.Add(at(b.left, b.bottom));
        path.Add(at(midX, b.top));
        path.Add(at(b.right, b.bottom));
    } else {
        path.Add(at(b.left, midY));
        path.Add(at(b.right, midY));
    }
    // From here the style meets its mode's needs, so the second layout can use the style itself.
    style.m_arrangePath.Copy(path);
    shape->SetStyle(style);
    shape->Layout();
    return shape;
}

std::string TextObjectLabel(const std::string& text)
{
    return std::string(kTextLabelPrefix) + text + kTextLabelSuffix;
}

void TextOutlineContours(CTextStyle& style, CContourList& out)
{
    BuildTextOutline(style)->GetContours(out);
}

} // namespace qm
