#pragma once
// The File menu's document and print commands on the main window's router:
// New, Open, Save, Save As, Print, print direct, Print Preview and Print
// Setup, each on the one document and its view.

class CMainFrame;

namespace qm {

class SketchloomDocManager;

void BindDocumentCommands(CMainFrame& frame, SketchloomDocManager& manager);

} // namespace qm
