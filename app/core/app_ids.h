#pragma once
// Texts, names and numbers of the application shell. Texts are the program's
// own, as users and stored files see them (typos included). The command
// numbers live a layer below, in platform/command_ids.h, where the tool
// windows and the scene's own commands reach them too.

#include "platform/command_ids.h"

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

// Main frame timer after the default layout is restored: it renders the
// canvas once, this long after the layout changed.
constexpr int kLayoutRedrawTimerId = 1100;
constexpr int kLayoutRedrawDelayMs = 500;
// The default layout's section and keys in "RZVDefault.ini": the docking
// layout as the docking manager writes it, and whether the status bar shows
// (the caption and the menu bar always do).
constexpr const char* kLayoutSection = "Layout";
constexpr const char* kLayoutPerspectiveKey = "Perspective";
constexpr const char* kLayoutStatusBarKey = "StatusBar";

// --- Help and About ---------------------------------------------------------
// The help book beside the executable, and its pages.
constexpr const char* kHelpBookFile = "Help/Quillmarrow.hhp";
constexpr const char* kHelpContentsPage = "index.html";
constexpr const char* kHelpHomePage = "homepage.html";
constexpr const char* kHelpSupportPage = "support.html";
constexpr const char* kHelpTitleFormat = "Quillmarrow Help: %s";
// The About dialog.
constexpr const char* kAboutCaption = "About Quillmarrow";
constexpr const char* kAboutVersionText = "Quillmarrow Version 2.02";
constexpr const char* kAboutNoticeText = "Copyright (C) The Quillmarrow developers. A painting program for Linux.";
constexpr const char* kAboutOkText = "OK";

// --- Screen capture ---------------------------------------------------------
// How long a capture waits for the X server to take the program's windows
// off the screen, and then for the windows under them to draw again.
constexpr int kCaptureUnmapTimeoutMs = 2000;
constexpr int kCaptureSettleMs = 200;
// The hint the pick overlay shows.
constexpr const char* kCapturePickHint = "Click a window, or drag a region. Esc or a right click cancels.";

} // namespace qm
