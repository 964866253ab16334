#pragma once
// Control ids, menu commands and texts of the text tools' pages: the text
// attribute page, the text-arrangement page and the figure-edit panel.

namespace qm {

// --- The text attribute page --------------------------------------------------
constexpr int kTextAttribPageTemplate = 1051;
constexpr int kIdTextFace = 428;
constexpr int kIdTextEdit = 1071;
constexpr int kIdSymbolFace = 11267;
constexpr int kIdSymbolList = 11262;
constexpr int kIdSymbolInput = 717;
constexpr int kIdItalic = 716;
constexpr int kIdBold = 1058;
// The eight alignment buttons in index order.
constexpr int kIdAlignButtons[8] = {521, 526, 1050, 1053, 1054, 1055, 1056, 1057};
constexpr int kIdSizeWidthMenu = 1301;
constexpr int kIdSizeHeightMenu = 1302;
constexpr int kIdFontWidth = 1157;
constexpr int kIdFontHeight = 1159;
constexpr int kIdPitch = 706;
constexpr int kIdDistance = 609;
constexpr int kIdAreaLimit = 1323;
constexpr int kIdCreateMode = 1160;
constexpr int kIdModifyMode = 1163;
constexpr int kFontSizeMin = 8;
constexpr int kFontSizeMax = 1024;

constexpr const char* kTextLabel = "Text";
constexpr const char* kPitchLabel = "Pitch";
constexpr const char* kDistanceLabel = "Distance";
constexpr const char* kWidthButtonText = "Width";
constexpr const char* kHeightButtonText = "Height";
constexpr const char* kAreaLimitText = "Area Limit";
constexpr const char* kCreateText = "Create";
constexpr const char* kModifyText = "Modify";
constexpr const char* kItalicTip = "Italic";
constexpr const char* kBoldTip = "Bold";
constexpr const char* kSymbolInputTip = "Symbol Input";
constexpr const char* kAlignTips[8] = {"Horizon left align",   "Horizon Center align",   "Horizon right align",
                                       "Horizon left-right align", "Vertical left align", "Vertical Center align",
                                       "Vertical right align", "Vertical left-right align"};
// The symbol faces offered in symbol mode.
constexpr const char* kSymbolFaces[4] = {"Webdings", "Wingdings", "Wingdings 2", "Wingdings 3"};
// The symbol list's cells and the height of its characters.
constexpr int kSymbolCell = 64;
constexpr int kSymbolFontHeight = 64;

// The size menu (3201): each command sets width and height to its size.
struct SizeMenuItem
{
    int id;
    int size;
};
constexpr int kSizeMenu = 3201;
constexpr SizeMenuItem kSizeMenuItems[17] = {
    {15018, 16},  {15019, 20},  {15020, 24},  {15021, 28},  {15022, 32},  {15023, 48},
    {15035, 64},  {15025, 80},  {15026, 96},  {15027, 112}, {15036, 128}, {15029, 160},
    {15030, 192}, {15031, 256}, {15032, 352}, {15033, 432}, {15034, 512},
};

// --- The text-arrangement page ------------------------------------------------
constexpr int kTextArrangePageTemplate = 11174;
constexpr int kIdArrangePenGrid = 1342;
constexpr int kIdArrangeGrid = 1343;
constexpr int kIdReverseChars = 1273;
constexpr int kIdRotateChars = 1272;
constexpr int kArrangePenCell = 34;
constexpr int kArrangeCell = 58;
constexpr int kArrangeColumns = 2;
constexpr const char* kReverseCharsTip = "Reverse Char Order";
constexpr const char* kRotateCharsTip = "Rotate Char";
struct ArrangeButton
{
    int id;
    const char* image;
    const char* tip;
};
// Arrangement values 0 to 6 in this order.
constexpr ArrangeButton kArrangeButtons[7] = {
    {1274, "ArtText_Normal", "Normal Arrange"},
    {1275, "ArtText_Circle", "Circle Arrange"},
    {1276, "ArtText_curve", "Curve Arrange"},
    {1277, "ArtText_Top", "Top Curve Arrange"},
    {1278, "ArtText_Bottom", "Bottom Curve Arrange"},
    {1279, "ArtText_symtry", "Symmetry Curve Arrange"},
    {1280, "ArtText_TB", "Top Bottom Curve Arrange"},
};

// --- The figure-edit panel ----------------------------------------------------
constexpr int kFigureEditPanelTemplate = 11182;
constexpr int kIdFigureGrid = 1342;
constexpr int kFigureCell = 34;
constexpr int kFigureColumns = 3;
// Modes 0 to 4 in this order.
constexpr ArrangeButton kFigureModeButtons[5] = {
    {1100, "pen_offset", "Modify Control Points Tool"},
    {1101, "Figure_Insert", "Insert Control Points Tool"},
    {1102, "Figure_Delete", "Delete Control Points Tool"},
    {1103, "Figure_CLChnage", "[Tab  Curve or Line Point Tool"},
    {1104, "Figure_Total", "Modify One Closed Line Tool"},
};

} // namespace qm
