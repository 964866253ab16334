#pragma once
// The document of the single-document model. The picture lives in the
// scene: the document holds no data of its own; its new, open and save steps
// call the scene and the undo history, and its modified flag is the scene's.
// The program keeps one document and one view for the whole run: File New
// and File Open renew this document (SketchloomDocManager), so a failed open
// leaves the picture, the title and the recent-file list as they were.

#include <wx/docview.h>

#include <functional>
#include <string>

class CCanvasWnd;
class CScene;

namespace qm {

// What the document works with; the application fills it at start-up,
// tests fill it with their own scene and fakes.
struct DocumentContext
{
    CScene* scene = nullptr;
    // The undo and redo rings are cleared after new, open and save.
    std::function<void()> clearUndo;
    // Reads a project (".qmw") or imports another file as the new picture;
    // false when it could not (the reader has told the user, and the
    // picture is unchanged).
    std::function<bool(const std::string& path)> openFile;
    // Writes the picture as a project file; false when it could not (the
    // old file stays).
    std::function<bool(const std::string& path)> saveProject;
    // Renders the picture and writes it as an image by extension; false
    // with the reason.
    std::function<bool(const std::string& path, std::string& error)> exportImage;
    // Shows a failure to the user.
    std::function<void(const std::string& text)> reportError;
    // Asks whether the modified picture is saved before it is replaced:
    // wxYES, wxNO or wxCANCEL. Unset: a message box asks.
    std::function<int(const std::string& name)> askSaveChanges;
    // Before a new picture: offers its project settings ("Project Setup")
    // once the main window shows. Unset: the project keeps its settings.
    std::function<void()> setUpNewPicture;
    // Commits what the user typed into a field and left there: a save and
    // the question whether to save take the picture with it.
    std::function<void()> commitTyping;
    // The canvas window the view covers, and the frame the title goes to.
    CCanvasWnd* canvas = nullptr;
    wxWindow* frame = nullptr;
};

} // namespace qm

class CSketchloomDoc : public wxDocument
{
public:
    CSketchloomDoc() = default;
    explicit CSketchloomDoc(const qm::DocumentContext& context) : m_context(context) {}

    // A new, empty picture: one transparent paint object of the canvas size,
    // the arrow tool, no undo steps, not modified.
    bool OnNewDocument() override;
    // The file replaces the picture; false (everything unchanged) when it
    // could not be read.
    bool OnOpenDocument(const wxString& path) override;
    // A project, or an image file when the name has an image extension.
    // False when nothing was written: the document stays modified under its
    // old name.
    bool OnSaveDocument(const wxString& path) override;
    // Saves under the document's name, or asks for a new one when the
    // picture has none yet or its file is gone or read-only.
    bool Save() override;
    // Asks for a name (projects and image types), then SaveAsPath.
    bool SaveAs() override;
    // Save As without the dialog. A project name becomes the document's
    // name and joins the recent-file list; an image name only exports.
    bool SaveAsPath(const wxString& path);

    // Before New, Open and the end of the program: a modified picture is
    // saved (Yes), given up (No: the flag stays until the picture is really
    // replaced) or kept (Cancel: false).
    bool OnSaveModified() override;

    bool IsModified() const override;
    // Sets the scene's flag, which comes back through NoteSceneModified.
    void Modify(bool modified) override;
    // The scene's flag changed (its service calls this).
    void NoteSceneModified(int flag);

    const qm::DocumentContext& GetContext() const { return m_context; }

private:
    bool isWritableFile(const wxString& path) const;

    qm::DocumentContext m_context;
    wxDECLARE_DYNAMIC_CLASS(CSketchloomDoc);
};

namespace qm {

// The document template: the document string's fields, and documents and
// views made with the program's context.
class SketchloomDocTemplate : public wxDocTemplate
{
public:
    SketchloomDocTemplate(wxDocManager* manager, const DocumentContext& context);

    const DocumentContext& GetContext() const { return m_context; }

protected:
    wxDocument* DoCreateDocument() override;
    wxView* DoCreateView() override;

private:
    DocumentContext m_context;
};

// The document manager of the single-document model: a four-entry recent
// file list, "Untitled" new documents, and New and Open that renew the one
// document instead of closing it and making another.
class SketchloomDocManager : public wxDocManager
{
public:
    SketchloomDocManager();

    wxFileHistory* OnCreateFileHistory() override;
    wxString MakeNewDocumentName() override;
    // With a document already open: New asks to save it and renews it; Open
    // (a path, or one chosen in the dialog) asks to save, then reads the file
    // into the same document and puts it at the head of the recent files.
    // Null when cancelled or failed; the document is then as it was.
    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;

    // File > New, File > Open (dialog) and an open by path (the command
    // line, the recent-file list, files dropped on the window).
    void FileNew();
    void FileOpen();
    bool OpenPath(const wxString& path);
    // The file chosen in the File Open dialog, or "" when cancelled.
    virtual wxString AskOpenPath();
};

} // namespace qm
