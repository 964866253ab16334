#pragma once
// Texts, names and numbers of the application shell. Texts are the program's
// own, as users and stored files see them (typos included).

#include "scene/selection/selection_ids.h"

namespace qm {

// --- Names --------------------------------------------------------------
constexpr const char* kAppTitle = "Quillmarrow";
constexpr const char* kCanvasWindowName = "Scene";
// Names the single-instance lock: one running program per user.
constexpr const char* kInstanceMutexName = "{7770642-795249-2882-9999-0962913206}";
// Settings files beside the executable.
constexpr const char* kProfileFileName = "RZV.ini";
constexpr const char* kDefaultProfileFileName = "RZVDefault.ini";
// Data blob of the main window's rectangle: four int32 (left, top, right, bottom).
constexpr const char* kMainWindowRectBlob = "QX Rect";
constexpr int kMainWindowRectBlobSize = 16;
// The picture of the splash window and the program's icon, in the data folder.
constexpr const char* kSplashFileName = "Splash.GIF";
constexpr const char* kAppIconFileName = "quillmarrow.png";
// The script beside the executable that registers the project file type
// with the desktop (a .desktop entry and a MIME type, per user).
constexpr const char* kRegisterFileTypeScript = "register-file-type";
// The product's web page, opened by a click on the status bar.
constexpr const char* kProductPageUrl = "https://quillmarrow.org/";
// Recent-file list entries.
constexpr int kRecentFileCount = 4;

// --- Texts --------------------------------------------------------------
constexpr const char* kAlreadyRunText = "Quillmarrow already run!";
// String 61205: the display warning.
constexpr int kDisplayWarningStringId = 61205;
constexpr const char* kDisplayWarningText = "This program need 32 bit Color quality and 1024  X 768  display mode, "
                                            "Change your computer display mode to  this Mode!";
// The display the warning text names; the check uses the same numbers.
constexpr int kMinimumDisplayWidth = 1024;
constexpr int kMinimumDisplayHeight = 768;
// "32 bit Color quality": on X11 such a display reports a depth of 24 (the
// fourth byte of each pixel carries no colour).
constexpr int kMinimumDisplayDepth = 24;

// Splash stage texts, in start-up order.
constexpr const char* kSplashInitEditor = "Initialize Editor Window";
constexpr const char* kSplashInitColor = "Initialize Color and Texture Window";
constexpr const char* kSplashInitFavorite = "Initialize Favorate Style Window";
constexpr const char* kSplashInitOk = "Initialization Ok";
constexpr const char* kSplashVersionText = "Ver 2.02";
constexpr int kSplashTimerId = 1;
constexpr int kSplashTimeoutMs = 5000;
// Where the splash draws its two texts (client pixels; the stage text sits
// this far above the bottom edge).
constexpr int kSplashVersionX = 325;
constexpr int kSplashVersionY = 220;
constexpr int kSplashStatusX = 3;
constexpr int kSplashStatusFromBottom = 18;
// The splash window's own title: not the program's name, so that a search
// for the main window never finds the splash.
constexpr const char* kSplashWindowTitle = "Starting";

// Status bar.
constexpr const char* kZoomPaneFormat = "Canvas Zoom ( %d%% )";
constexpr const char* kZoomPaneInitialText = "Canvas Zoom (      100 %    )";
constexpr const char* kPressEscToStop = "Press [ESC] to Stop!";
constexpr const char* kCapsIndicator = "CAP";
constexpr const char* kNumIndicator = "NUM";
constexpr const char* kScrollIndicator = "SCRL";
constexpr int kZoomPaneId = 61210;
constexpr int kCapsIndicatorId = 59137;
constexpr int kNumIndicatorId = 59138;
constexpr int kScrollIndicatorId = 59139;
constexpr int kProgressControlId = 1;
constexpr int kProgressDefaultRange = 100;

// Main frame timer after the default layout is restored.
constexpr int kLayoutRedrawTimerId = 1100;

// --- Commands of the main menu and the accelerators -----------------------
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
// The selection area's commands (kCmdReverseSelectionArea ... kCmdReselect)
// live with the area (scene/selection/selection_ids.h).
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
