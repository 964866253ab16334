/*
 * Puts the File menu's commands on the main window's router, the four that work on a view through
 * one helper. bindViewCommand wraps an action so that it receives the view current at the time of
 * the command and is skipped when there is none. New and Open carry no rule, Save and Save As need
 * a document, and the print commands need a view.
 */
#include "app/document_commands_wx.h"

#include "app/core/app_ids.h"
#include "app/main_frame_wx.h"
#include "app/print_preview_wx.h"
#include "app/sketchloom_doc_wx.h"
#include "app/sketchloom_view_wx.h"

#include <functional>

namespace qm {
namespace {

CSketchloomView* currentView(wxDocManager& manager)
{
    // The cast turns a view of another class into null, which callers treat the same as no view.
    return dynamic_cast<CSketchloomView*>(manager.GetAnyUsableView());
}

// A command on the view, when there is one.
void bindViewCommand(CommandRouter& commands, int id, SketchloomDocManager* docs,
                     std::function<void(CSketchloomView&)> action, CommandRouter::Rule enabled)
{
    // The view is looked up inside the action, not captured, because it may be replaced between
    // binding and running. The docs pointer is captured and must stay valid as long as the command
    // is bound.
    commands.bind(
        id,
        [docs, action = std::move(action)] {
            if (CSketchloomView* view = currentView(*docs))
                action(*view);
        },
        std::move(enabled));
}

} // namespace

void BindDocumentCommands(CMainFrame& frame, SketchloomDocManager& manager)
{
    CommandRouter& commands = frame.Commands();
    SketchloomDocManager* docs = &manager;
    // The rules capture only the docs pointer, so the copies handed to the router do not depend on
    // this function's locals.
    const auto hasDocument = [docs] { return docs->GetCurrentDocument() != nullptr; };
    const auto hasView = [docs] { return currentView(*docs) != nullptr; };
    // No print command while the preview is open: it prints itself.
    const auto canPrint = [docs] { return currentView(*docs) != nullptr && !GetOpenPreviewFrame(); };

    commands.bind(kCmdFileNew, [docs] { docs->FileNew(); });
    commands.bind(kCmdFileOpen, [docs] { docs->FileOpen(); });
    commands.bind(
        kCmdFileSave,
        [docs] {
            // The rule may have been asked earlier, so the document is fetched and tested again
            // before saving.
            if (wxDocument* doc = docs->GetCurrentDocument())
                doc->Save();
        },
        hasDocument);
    commands.bind(
        kCmdFileSaveAs,
        [docs] {
            if (wxDocument* doc = docs->GetCurrentDocument())
                doc->SaveAs();
        },
        hasDocument);
    bindViewCommand(
        commands, kCmdPrint, docs, [](CSketchloomView& view) { view.OnFilePrint(/*prompt=*/true); }, canPrint);
    bindViewCommand(
        commands, kCmdPrintDirect, docs, [](CSketchloomView& view) { view.OnFilePrint(/*prompt=*/false); }, canPrint);
    bindViewCommand(
        commands, kCmdPrintPreview, docs, [](CSketchloomView& view) { view.OnFilePrintPreview(); }, canPrint);
    // Takes hasView rather than canPrint: an open preview does not disable the setup.
    bindViewCommand(
        commands, kCmdPrintSetup, docs, [](CSketchloomView& view) { view.OnFilePrintSetup(); }, hasView);
}

} // namespace qm
