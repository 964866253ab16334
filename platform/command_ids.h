#pragma once
// The program's command numbers: the main menu's, the accelerators' and the
// ones the tool windows (the object list's toolbar and context menu) send.
// One home for every layer that names a command; the framework's own
// commands keep their numbers.

namespace qm {

// File (the framework's own commands keep their numbers).
constexpr int kCmdFileNew = 57600;
constexpr int kCmdFileOpen = 57601;
constexpr int kCmdFileSave = 57603;
constexpr int kCmdFileSaveAs = 57604;
constexpr int kCmdPrintSetup = 57606;
constexpr int kCmdPrint = 57607;
constexpr int kCmdPrintDirect = 57608;
constexpr int kCmdPrintPreview = 57609;
constexpr int kCmdAppExit = 57665;
constexpr int kCmdOpenImageFile = 32912;
constexpr int kCmdOpenImageAsPaintObject = 32992;
constexpr int kCmdSaveImageFileAs = 32993;

// Edit.
constexpr int kCmdEditCopy = 57634;
constexpr int kCmdEditCut = 57635;
constexpr int kCmdEditPaste = 57637;
constexpr int kCmdEditSelectAll = 57642;
constexpr int kCmdEditUndo = 57643;
constexpr int kCmdEditRedo = 57644;
constexpr int kCmdCutGraphicObjects = 32961;
constexpr int kCmdCopyGraphicObjects = 32962;
constexpr int kCmdCopyAsBitmap = 32906;
constexpr int kCmdDelete = 32778;
constexpr int kCmdDeleteGraphicObject = 32914;
constexpr int kCmdClearSelection = 33003;
constexpr int kCmdReverseSelectionArea = 32963;
constexpr int kCmdSaveSelectionArea = 32970;
constexpr int kCmdLoadSelectionArea = 32971;
constexpr int kCmdSelectNone = 33000;
constexpr int kCmdReselect = 33001;
constexpr int kCmdConvertToPaintObject = 32836;
constexpr int kCmdConvertTextToFigureText = 32957;
constexpr int kCmdTrimPainterObject = 32966;

// Tool (arrange, sizes, setup).
constexpr int kCmdGroup = 32813;
constexpr int kCmdUngroup = 32814;
constexpr int kCmdAlignLeft = 32829;
constexpr int kCmdAlignRight = 32830;
constexpr int kCmdAlignTop = 32831;
constexpr int kCmdAlignBottom = 32832;
constexpr int kCmdAlignCenter = 32833;
constexpr int kCmdBringForward = 32784;
constexpr int kCmdSendBackward = 32785;
constexpr int kCmdBringToFront = 32786;
constexpr int kCmdSendToBack = 32787;
constexpr int kCmdActualSize = 32828;
constexpr int kCmdCanvasSizeToObject = 32908;
constexpr int kCmdObjectSizeToCanvas = 32907;
constexpr int kCmdNewEmptyPaintObject = 32916;
constexpr int kCmdProjectSetup = 32972;
constexpr int kCmdSystemSetup = 32973;

// Paint Filter: the "Color" popup's placeholder, and the filter range the
// filter registry fills (first id and the number of ids routed to it).
constexpr int kCmdFilterPlaceholder = 32965;
constexpr int kFilterCommandFirst = 30000;
constexpr int kFilterCommandCount = 31;
constexpr int kFilterCommandLast = kFilterCommandFirst + kFilterCommandCount - 1;

// Capture.
constexpr int kCmdCaptureDesktop = 32886;
constexpr int kCmdCaptureWindow = 32887;
constexpr int kCmdCaptureRegion = 32888;

// View.
constexpr int kCmdViewTool = 32775;
constexpr int kCmdViewObjectList = 32772;
constexpr int kCmdViewDecoration = 32991;
constexpr int kCmdViewBrushStyle = 32976;
constexpr int kCmdViewColorAndTexture = 32773;
constexpr int kCmdViewScene = 32776;
constexpr int kCmdViewStatusBar = 59393;
constexpr int kCmdToggleTitleBar = 32995;
constexpr int kCmdRestoreDefaultLayout = 32958;

// Help.
constexpr int kCmdHelpFile = 57670;
constexpr int kCmdVisitHomepage = 32781;
constexpr int kCmdSupport = 32782;
constexpr int kCmdAbout = 57664;

// The framework's "next pane" and the Left-key accelerator: commands no
// handler takes.
constexpr int kCmdNextPane = 57680;
constexpr int kCmdLeftKey = 925;

} // namespace qm
