/*
 * Binds the File menu's commands to the main window's router. Each entry pairs an action with a
 * rule that says when it is enabled, and both ask the document manager anew at every call, so the
 * bindings hold through a change of document. The actions only pass the work on to the manager,
 * the document or the view.
 */
#include "app/document_commands.h"

#include "app/app_ids.h"
#include "app/main_frame.h"
#include "app/print_preview.h"
#include "app/sketchloom_doc.h"
#include "app/sketchloom_view.h"

namespace qm {
namespace {

CSketchloomView* currentView(wxDocManager& manager)
{
    // Null both when there is no usable view and when the view is of another class.
    return dynamic_cast<CSketchloomView*>(manager.GetAnyUsableView());
}

} // namespace

void BindDocumentCommands(CMainFrame& frame, SketchloomDocManager& manager)
{
    CommandRouter& commands = frame.Commands();
    // The actions and rules keep this pointer after the function returns, so the manager must
    // outlive the bound commands.
    SketchloomDocManager* docs = &manager;
    const auto hasDocument = [docs] { return docs->GetCurrentDocument() != nullptr; };
    const auto hasView = [docs] { return currentView(*docs) != nullptr; };
    // No print command while the preview is open: it prints itself.
    const auto canPrint = [docs] { return currentView(*docs) != nullptr && !GetOpenPreviewFrame(); };

    commands.bind(kCmdFileNew, [docs] { docs->FileNew(); });
    commands.bind(kCmdFileOpen, [docs] { docs->FileOpen(); });
    commands.bind(
        kCmdFileSave,
        [docs] {
            // Checked again when the command runs, as the rule's answer belongs to an earlier
            // moment.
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
    commands.bind(
        kCmdPrint,
        [docs] {
            // Print and print direct share OnFilePrint and differ only in the prompt argument.
            if (CSketchloomView* view = currentView(*docs))
                view->OnFilePrint(/*prompt=*/true);
        },
        canPrint);
    commands.bind(
        kCmdPrintDirect,
        [docs] {
            if (CSketchloomView* view = currentView(*docs))
                view->OnFilePrint(/*prompt=*/false);
        },
        canPrint);
    commands.bind(
        kCmdPrintPreview,
        [docs] {
            if (CSketchloomView* view = currentView(*docs))
                view->OnFilePrintPreview();
        },
        canPrint);
    commands.bind(
        kCmdPrintSetup,
        [docs] {
            if (CSketchloomView* view = currentView(*docs))
                view->OnFilePrintSetup();
        },
        hasView);
}

} // namespace qm
