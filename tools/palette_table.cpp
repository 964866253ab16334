/*
 * Holds the fixed tool tables and answers lookups by class name. Each group in kPalette refers
 * through a span to one of the sub-tool arrays above it, while a single tool carries its own data
 * and an empty span. ToolRowOf searches both levels and hands back one uniform SubToolRow,
 * converting single entries through SingleToolRow. The tables are constant and live as long as the
 * program, so references, spans and text pointers taken from them stay valid.
 */
#include "tools/palette_table.h"

#include "tools/tool_ids.h"

namespace qm {

namespace {

using O = FrameOverlay;

// Values follow the field order of SubToolRow: id, class, icon, menu text, hint, edit flag,
// overlay. The first row of a group matters: its entry in kPalette repeats that row's icon and,
// but for the case of one letter in the zoom group, its hint as the tooltip. Reordering a group
// therefore means updating its palette entry too.
constexpr SubToolRow kRectGroup[] = {
    {kToolRect, "CRectTool", "RECT", "Create Rectangle Object",
     "Create rectangle object,press shift key to create square", 0, O::FrameOutline},
    {kToolElipse, "CElipseTool", "ELIPSE", "Create Elipse Object",
     "Create elipse object,Prees Shift key to create circle", 0, O::FrameOutline},
    {kToolStar, "CStarTool", "STAR", "Star",
     "Create Star Object,need two steps of drag,first drag outer angle,second drag inner angle", 0, O::FrameOutline},
};

// The overlay is chosen for each sub-tool, not for the group: the curve tool asks for the curve
// path, the two free-hand tools for nothing.
constexpr SubToolRow kCurveGroup[] = {
    {kToolCurve, "CCurveTool", "CURVE", "Create or edit curve object", "Create or edit curve object", 0, O::CurvePath},
    {kToolFreeHandLine, "CFreeHandLineTool", "ARBLINE", "Free Hand Line", "Draw Free hand line", 0, O::Nothing},
    {kToolFreeHandShape, "CFreeHandShapeTool", "FREEHAND", "Free Hand Shape", "draw Free Hand shape selection Area", 0,
     O::Nothing},
};

constexpr SubToolRow kTextGroup[] = {
    {kToolText, "CTextTool", "TEXT", "Create Text Object", "Create text object", 0, O::FrameOutline},
    {kToolTextArrange, "CTextArrangeTool", "ARTTEXT", "Modify Text Arrange", "Modify Text Arrange", 0, O::TextPath},
    {kToolFigureEdit, "CFigureEditTool", "FIGURE_EDIT", "Edit Text Figure", "Edit Text Figure", 0, O::FigureContours},
};

constexpr SubToolRow kZoomGroup[] = {
    {kToolZoomIn, "CZoomInTool", "ZOOMIN", "Zoom In Tool", "Click to enlarge,Presss Control key +Click to Shrink", 0,
     O::ByEditFlag},
    {kToolZoomOut, "CZoomOutTool", "ZOOMOUT", "Zoom Out Tool", "Click to Shrink", 0, O::ByEditFlag},
};

// The one group with mixed edit flags: masking has 0, extraction has 1. The group entry's 0
// matches only the first, so the flag of the current tool has to come from its own row.
constexpr SubToolRow kMaskGroup[] = {
    {kToolObjectMask, "CObjectMaskTool", "MASK", "Object Mask Tool",
     "Draw mask of the selected object - Drag and drop the curve on the object,double click to end,SHIFT+Left mouse "
     "double click to edit",
     0, O::OutlineAndMaskPath},
    {kToolExtractObject, "CExtractObjectTool", "MAT", "Extract Object From Image Tool",
     "Extract Object From Image tool,first Draw the forground outline of the interesting area,second draw the "
     "backgroud outline,last make matting",
     1, O::OutlineAndExtractOutlines},
};

constexpr SubToolRow kClipGroup[] = {
    {kToolRectangleSelection, "CRectangleSelectionTool", "PAINTER_CLIP", "Rectangle Selection",
     "Create rectangle selection area, click out side of the current selection area to remove all selecton area", 1,
     O::ByEditFlag},
    {kToolElipseSelection, "CElipseSelectionTool", "PAINTER_ELIPSE", "Elipse Selection", "Create elipse selection area",
     1, O::ByEditFlag},
    {kToolFreeDrawSelection, "CFreeDrawSelectionTool", "PAINTER_FREE", "Free Draw Selection", "draw selection area", 1,
     O::ByEditFlag},
    {kToolCurveSelection, "CCurveSelectionTool", "PAINTER_POLY", "Curve Selection",
     "draw Free shape selection area, Drag and drop to draw,double click to end", 1, O::ByEditFlag},
    {kToolHLineSelect, "CHLineSelectTool", "PAINTER_HLine", "Horizonal Line Selection",
     "Click to Select Horizonal Line", 1, O::ByEditFlag},
    {kToolVLineSelect, "CVLineSelectTool", "PAINTER_VLine", "Vertical Line Selection", "Click to Select Vertical Line",
     1, O::ByEditFlag},
};

constexpr SubToolRow kLightGroup[] = {
    {kToolLight, "CLightTool", "LIGHT", "Light Tool", "Make Selected Area Bright or Dark", 1, O::ByEditFlag},
    {kToolClone, "CCloneTool", "CLONE", "Clone Tool", "Draw Texture at the Selected Area", 1, O::ByEditFlag},
    {kToolSaturation, "CSaturationTool", "SATURATION", "Saturation Tool",
     "Make Selected Area Increase or Reduce Saturation", 1, O::ByEditFlag},
};

// The index of each row equals its position, 0 to 17, so inserting or moving an entry means
// renumbering the ones after it. The size 18 is repeated in the declaration and definition of
// PaletteRows. Too many rows fail to compile, but too few leave zeroed rows at the end, whose null
// class name ToolRowOf would then compare as a string.
const std::array<PaletteRow, 18> kPalette = {{
    {0, kRectToolGroupId, "CRectToolGroup", "RECT", "Create rectangle object,press shift key to create square", 0,
     kRectGroup, O::ByEditFlag},
    {1, kCurveToolGroupId, "CCurveToolGroup", "CURVE", "Create or edit curve object", 0, kCurveGroup, O::ByEditFlag},
    {2, kTextToolGroupId, "CTextToolGroup", "TEXT", "Create text object", 0, kTextGroup, O::ByEditFlag},
    {3, kZoomToolGroupId, "CZoomToolGroup", "ZOOMIN", "Click to enlarge,Presss Control key +Click to shrink", 0,
     kZoomGroup, O::ByEditFlag},
    {4, kToolPan, "CPanTool", "PAN", "Drag to pan canvas", 0, {}, O::ByEditFlag},
    {5, kMaskToolGroupId, "CMaskToolGroup", "MASK",
     "Draw mask of the selected object - Drag and drop the curve on the object,double click to end,SHIFT+Left mouse "
     "double click to edit",
     0, kMaskGroup, O::ByEditFlag},
    {6,
     kToolArrow,
     "CArrowTool",
     "ARROW",
     "Click to Select,hold ctrl to add to selection,drag handles to move,scale and rotate object,drag path handles to "
     "edit object's path,double click to edit special object ",
     0,
     {},
     O::HandlesUnlessCaptured},
    {7, kToolBrush, "CBrushTool", "PAINTER", "Paint pixels", 1, {}, O::ByEditFlag},
    {8, kClipToolGroupId, "CClipToolGroup", "PAINTER_CLIP",
     "Create rectangle selection area, click out side of the current selection area to remove all selecton area", 1,
     kClipGroup, O::ByEditFlag},
    {9,
     kToolMagicWood,
     "CMagicWoodTool",
     "PAINTER_MAGICHOOD",
     "Create selection area based on the clicked pixel color",
     1,
     {},
     O::ByEditFlag},
    {10,
     kToolErease,
     "CEreaseTool",
     "PAINTER_EREASE",
     "Erease selection area with the optional color",
     1,
     {},
     O::ByEditFlag},
    {11, kToolFill, "CFillTool", "PAINTER_FILL", "Fill selection area with the optional color", 1, {}, O::ByEditFlag},
    {12,
     kToolAbsorb,
     "CAbsorbTool",
     "PAINTER_ABSORB",
     "Hold the mouse key in the canvas window, move mouse to select the new current color of Color Picker",
     0,
     {},
     O::ByEditFlag},
    {13, kLightToolGroupId, "CLightToolGroup", "LIGHT", "Make Selected Area Bright or Dark", 1, kLightGroup,
     O::ByEditFlag},
    {14, kToolBlur, "CBlurTool", "BLUR", "Blur Selected area", 1, {}, O::ByEditFlag},
    {15, kToolGun, "CGunTool", "GUN", "Spray Gun  Paint tool", 1, {}, O::ByEditFlag},
    {16,
     kToolSelectionModify,
     "CSelectionModifyTool",
     "PAINTER_TOTAL_FORM",
     "Modify selection area",
     1,
     {},
     O::ByEditFlag},
    {17, kToolPaintObject, "CPaintObjectTool", "PAINTOBJ", "Create Paint Object", 1, {}, O::ByEditFlag},
}};

} // namespace

const std::array<PaletteRow, 18>& PaletteRows()
{
    return kPalette;
}

// Meant for single tools: nothing here checks the row, and a group would come out with the group's
// own id and class. Test isGroup() first, as ToolRowOf does.
SubToolRow SingleToolRow(const PaletteRow& row)
{
    // The tooltip is passed twice, as display name and as hint. The pan tool thus becomes a row
    // with the icon "PAN" and "Drag to pan canvas" for both texts.
    return SubToolRow{row.id, row.className, row.icon, row.tooltip, row.tooltip, row.editFlag, row.overlay};
}

// A linear search in palette order, exact and case-sensitive; the first match wins, so class names
// must stay unique. "CStarTool" is found as the third sub-tool of row 0, "CPanTool" is converted
// from row 4, and "CRectToolGroup" matches nowhere and gives nullopt.
std::optional<SubToolRow> ToolRowOf(std::string_view className)
{
    for (const PaletteRow& row : kPalette) {
        if (!row.isGroup() && className == row.className)
            return SingleToolRow(row);
        // The span of a single tool is empty, so this loop does nothing for it. A match is
        // returned as a copy whose text pointers still refer to the table's literals.
        for (const SubToolRow& sub : row.subTools)
            if (className == sub.className)
                return sub;
    }
    return std::nullopt;
}

} // namespace qm
