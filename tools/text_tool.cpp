/*
 * Turns a rubber-band drag on the canvas into a new text object, or into a click selection when
 * the band is too narrow. The option page, when there is one, is the source of the style: it is
 * read before a text is made and then shown the style actually used. With the area limit on, a
 * trial layout is measured and the font scaled so the text fills the box. The limit flag lives in
 * the profile from construction to destruction, while the style is only loaded here.
 */
#include "tools/text_tool.h"

#include "geometry/interaction/path_tracker.h"
#include "geometry/point_f.h"
#include "render/decorations/decoration_set.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/text/art_text_shape.h"
#include "scene/text/text_ids.h"
#include "tools/shape_tool_support.h"
#include "tools/text_page_rules.h"
#include "tools/tool_panel_values.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
// Fitted fonts are never smaller than this.
constexpr int kMinFittedFont = 4;
// Fonts narrower or lower than this are drawn with the small-text
// anti-aliasing.
constexpr int kSmallTextFont = 48;
constexpr int kSmallTextEdgeFlag = 0;

// Gaps don't grow with the font, so they are taken off both extents before scaling. With a box of
// 200, a gap of 20, a font of 50 and a laid extent of 120, the result is 180 * 50 / 100 = 90.
int scaled(int boxExtent, int gap, int font, int laidExtent)
{
    int divisor = laidExtent - gap;
    if (divisor == 0)
        divisor = 1;
    return std::max(kMinFittedFont, (boxExtent - gap) * font / divisor);
}
} // namespace

// Font width follows the writing direction and font height the line direction, so the box's sides
// swap roles for text that isn't horizontal. A line of n characters has n - 1 gaps; 5 characters
// at pitch 2.7 give 4 * 2 = 8, as the fraction is dropped first.
FittedFont FitFontToBox(const CTextStyle& style, int lineCount, int maxLineLength, const Rect& laid, const Rect& box)
{
    const int charGap = (maxLineLength - 1) * static_cast<int>(std::trunc(style.m_pitch));
    const int lineGap = (lineCount - 1) * static_cast<int>(std::trunc(style.m_lineDistance));
    const bool horizontal = style.m_orientation == kTextHorizontal;
    const int alongBox = horizontal ? box.width() : box.height();
    const int acrossBox = horizontal ? box.height() : box.width();
    const int alongLaid = horizontal ? laid.width() : laid.height();
    const int acrossLaid = horizontal ? laid.height() : laid.width();
    FittedFont fitted;
    fitted.width = scaled(alongBox, charGap, style.m_font.m_width, alongLaid);
    fitted.height = scaled(acrossBox, lineGap, style.m_font.m_height, acrossLaid);
    return fitted;
}

} // namespace qm

CTextTool::CTextTool(const qm::SubToolRow& row, qm::ToolContext& context) : CNamedTool(row), m_context(context)
{
    m_areaLimit = context.GetProfile().GetInt(qm::kProfileSectionTextTool, qm::kProfileKeyTextAreaLimit, 0);
    // A missing or damaged file leaves the default style.
    qm::LoadTextAttrib(m_style);
}

CTextTool::~CTextTool()
{
    m_context.GetProfile().WriteInt(qm::kProfileSectionTextTool, qm::kProfileKeyTextAreaLimit, m_areaLimit);
}

qm::ToolPanel* CTextTool::ShowOptionPanel()
{
    qm::ToolPanel* panel = qm::ShowToolOptionPanel(*this, m_context);
    // The page keeps its own style; the tool gives it "Area Limit".
    if (auto* page = qm::PanelValuesOf<qm::TextAttribValues>(*this)) {
        qm::TextAttribValues values = page->ReadValues();
        // The style is taken from the page, but the limit goes the other way, so the page's own
        // flag is overwritten.
        m_style = values.style;
        values.areaLimit = m_areaLimit;
        page->ShowValues(values);
    }
    return panel;
}

void CTextTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    if (auto* page = qm::PanelValuesOf<qm::TextAttribValues>(*this)) {
        const qm::TextAttribValues values = page->ReadValues();
        m_style = values.style;
        m_areaLimit = values.areaLimit;
    }
}

int CTextTool::OnLButtonDown(const qm::CanvasInput& input)
{
    qm::DragWindow* canvas = m_context.Canvas();
    if (!canvas)
        return 0;
    qm::Rect band;
    {
        // The braces end this scope before anything is selected or created.
        qm::ToolSessionGate::Scope running(m_context.SessionGate());
        band = TrackRubberRect(*canvas, input.pt);
        canvas->clearFeedback();
    }
    // The band may be dragged up or left, so it is normalized before the conversion and again
    // after it.
    const qm::Rect box = qm::normalizeRect(m_context.WindowRectToCanvas(qm::normalizeRect(band)));
    if (box.width() <= 1) {
        qm::ClickSelect(m_context, input);
        return 1;
    }

    auto* page = qm::PanelValuesOf<qm::TextAttribValues>(*this);
    if (page) {
        const qm::TextAttribValues values = page->ReadValues();
        m_style = values.style;
        m_areaLimit = values.areaLimit;
    }
    // A new text always starts on straight lines; its arrangement is
    // edited afterwards with the text-arrange tool.
    CTextStyle style = m_style;
    style.m_arrangeMode = qm::kArrangeStraight;
    style.m_arrangePath.RemoveAll();
    if (!style.m_text.empty() && m_areaLimit) {
        // The probe is laid out at the current font size only to be measured, and is then dropped.
        // If its outline is no CArtTextShape, the font keeps its size.
        CTextObject probe;
        probe.SetTextStyle(style);
        if (const auto* laid = dynamic_cast<const CArtTextShape*>(probe.m_outline.get())) {
            const qm::Rect bounds = probe.m_outline->GetBounds();
            const qm::FittedFont fitted =
                qm::FitFontToBox(style, laid->GetLineCount(), laid->GetMaxLineLength(), bounds, box);
            style.m_font.m_width = fitted.width;
            style.m_font.m_height = fitted.height;
        }
    }
    // The page shows what the new text was made of.
    m_style = style;
    if (page)
        page->ShowValues(qm::TextAttribValues{m_style, m_areaLimit});

    auto text = std::make_unique<CTextObject>();
    text->SetTextStyle(style);
    // One small side is enough: a 47 by 60 font gets the flag, a 48 by 48 font doesn't.
    if (style.m_font.m_width < qm::kSmallTextFont || style.m_font.m_height < qm::kSmallTextFont)
        text->GetDecorationSet().SetEdgeFlag(qm::kSmallTextEdgeFlag);
    if (!text->Refresh())
        return 0;
    // The laid-out text's top-left corner goes to the box's.
    if (text->m_outline) {
        // The outline needn't start at zero: a box left of 100 and a bounds left of 3 give
        // position 97.
        const qm::Rect bounds = text->m_outline->GetBounds();
        text->m_transform.m_position =
            CPointF(static_cast<float>(box.left - bounds.left), static_cast<float>(box.top - bounds.top));
    }
    qm::AddCreatedObject(m_context, std::move(text));
    return 1;
}
