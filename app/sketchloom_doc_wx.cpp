#include "app/sketchloom_doc_wx.h"

#include "app/core/app_ids.h"
#include "app/core/document_ids.h"
#include "app/picture_output.h"
#include "app/sketchloom_view_wx.h"
#include "scene/scene.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>

wxIMPLEMENT_DYNAMIC_CLASS(CSketchloomDoc, wxDocument);

namespace {

wxString docStringField(int index)
{
    wxStringTokenizer fields(wxString::FromUTF8(qm::kDocumentString), "\n", wxTOKEN_RET_EMPTY_ALL);
    wxString field;
    for (int i = 0; i <= index && fields.HasMoreTokens(); ++i)
        field = fields.GetNextToken();
    return field;
}

// "Make file (*.QMW)|*.qmw;*.QMW"
wxString projectFilter()
{
    return docStringField(qm::kDocStringFilterName) + "|" + qm::kProjectFilter;
}

} // namespace

// --- the document -----------------------------------------------------------------------

bool CSketchloomDoc::OnNewDocument()
{
    if (!wxDocument::OnNewDocument() || !m_context.scene)
        return false;
    if (m_context.setUpNewPicture)
        m_context.setUpNewPicture();
    m_context.scene->Reset(1);
    // The new picture is shown whole and centred, with its scroll bars, as
    // an opened one is.
    if (m_context.scene->GetServices().layoutCanvas)
        m_context.scene->GetServices().layoutCanvas();
    if (m_context.clearUndo)
        m_context.clearUndo();
    // A fresh picture has nothing to lose.
    Modify(false);
    UpdateAllViews();
    return true;
}

bool CSketchloomDoc::OnOpenDocument(const wxString& path)
{
    if (!m_context.openFile)
        return false;
    // The undo steps belong to the picture that is replaced; a file that
    // cannot be read keeps both.
    if (!m_context.openFile(path.utf8_string()))
        return false;
    if (m_context.clearUndo)
        m_context.clearUndo();
    Modify(false);
    SetTitle(wxFileName(path).GetFullName());
    SetFilename(path, /*notifyViews=*/true);
    SetDocumentSaved(true);
    UpdateAllViews();
    return true;
}

bool CSketchloomDoc::OnSaveDocument(const wxString& path)
{
    if (m_context.commitTyping)
        m_context.commitTyping();
    const std::string file = path.utf8_string();
    if (file.empty())
        return false;
    if (qm::IsImageExportPath(file)) {
        std::string error;
        if (!m_context.exportImage || !m_context.exportImage(file, error)) {
            if (m_context.reportError)
                m_context.reportError(qm::kSaveFailedText + file + (error.empty() ? "" : " (" + error + ")"));
            return false;
        }
        // An image holds the picture flattened: the project is not saved by
        // it, so the document keeps its name and its modified flag.
        return true;
    }
    if (!m_context.saveProject || !m_context.saveProject(file))
        return false;
    if (m_context.clearUndo)
        m_context.clearUndo();
    Modify(false);
    SetFilename(path, /*notifyViews=*/true);
    SetDocumentSaved(true);
    return true;
}

bool CSketchloomDoc::isWritableFile(const wxString& path) const
{
    return !path.empty() && wxFileName::FileExists(path) && wxFileName::IsFileWritable(path);
}

bool CSketchloomDoc::Save()
{
    const wxString path = GetFilename();
    if (!GetDocumentSaved() || !isWritableFile(path))
        return SaveAs();
    return OnSaveDocument(path);
}

bool CSketchloomDoc::SaveAs()
{
    const wxString filter =
        projectFilter() + "|" + wxString::FromUTF8(qm::kSaveAsImageFilters) + "|" + qm::kAllFilesFilter;
    const wxFileName current(GetFilename());
    wxFileDialog dialog(m_context.frame, _("Save As"), GetDocumentSaved() ? current.GetPath() : wxString(),
                        current.GetName(), filter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxFileName chosen(dialog.GetPath());
    // A name without an extension takes the project's.
    if (!chosen.HasExt())
        chosen.SetExt(qm::kProjectDefaultExt);
    return SaveAsPath(chosen.GetFullPath());
}

bool CSketchloomDoc::SaveAsPath(const wxString& path)
{
    if (!OnSaveDocument(path))
        return false;
    if (qm::IsImageExportPath(path.utf8_string()))
        return true;
    SetTitle(wxFileName(path).GetFullName());
    SetFilename(path, /*notifyViews=*/true);
    if (wxDocManager* manager = GetDocumentManager())
        manager->AddFileToHistory(path);
    return true;
}

bool CSketchloomDoc::OnSaveModified()
{
    if (m_context.commitTyping)
        m_context.commitTyping();
    if (!IsModified())
        return true;
    const wxString name = GetUserReadableName();
    int answer = wxCANCEL;
    if (m_context.askSaveChanges)
        answer = m_context.askSaveChanges(name.utf8_string());
    else
        answer =
            wxMessageBox(wxString::Format(_("Do you want to save changes to %s?"), name),
                         wxString::FromUTF8(qm::kAppTitle), wxYES_NO | wxCANCEL | wxICON_QUESTION, m_context.frame);
    switch (answer) {
    case wxYES:
        return Save();
    case wxNO:
        return true;
    default:
        return false;
    }
}

bool CSketchloomDoc::IsModified() const
{
    return m_context.scene ? m_context.scene->IsModified() != 0 : wxDocument::IsModified();
}

void CSketchloomDoc::Modify(bool modified)
{
    if (m_context.scene && (m_context.scene->IsModified() != 0) != modified)
        m_context.scene->SetModified(modified ? 1 : 0);
    NoteSceneModified(modified ? 1 : 0);
}

void CSketchloomDoc::NoteSceneModified(int flag)
{
    // The title shows the flag: the view hears of the change.
    wxDocument::Modify(flag != 0);
}

// --- the template -------------------------------------------------------------------------

namespace qm {

SketchloomDocTemplate::SketchloomDocTemplate(wxDocManager* manager, const DocumentContext& context)
    : wxDocTemplate(manager, docStringField(kDocStringFilterName), kProjectFilter, wxEmptyString, kProjectDefaultExt,
                    docStringField(kDocStringFileTypeId), docStringField(kDocStringFileTypeName),
                    CLASSINFO(CSketchloomDoc), CLASSINFO(CSketchloomView)),
      m_context(context)
{}

wxDocument* SketchloomDocTemplate::DoCreateDocument()
{
    return new CSketchloomDoc(m_context);
}

wxView* SketchloomDocTemplate::DoCreateView()
{
    auto* view = new CSketchloomView;
    view->SetCanvasWnd(m_context.canvas);
    view->SetFrame(m_context.frame);
    return view;
}

// --- the manager ---------------------------------------------------------------------------

SketchloomDocManager::SketchloomDocManager() : wxDocManager(0, false) {}

wxFileHistory* SketchloomDocManager::OnCreateFileHistory()
{
    return new wxFileHistory(kRecentFileCount);
}

wxString SketchloomDocManager::MakeNewDocumentName()
{
    return docStringField(kDocStringDocName);
}

wxDocument* SketchloomDocManager::CreateDocument(const wxString& path, long flags)
{
    wxDocument* current = GetCurrentDocument();
    if (!current && !GetDocuments().empty())
        current = static_cast<wxDocument*>(GetDocuments().GetFirst()->GetData());
    // The first document and its view are made at start-up.
    if (!current)
        return wxDocManager::CreateDocument(path, flags);
    if (flags & wxDOC_NEW) {
        if (!current->OnSaveModified() || !current->OnNewDocument())
            return nullptr;
        return current;
    }
    const wxString file = path.empty() ? AskOpenPath() : path;
    if (file.empty() || !current->OnSaveModified())
        return nullptr;
    if (!current->OnOpenDocument(file))
        return nullptr;
    AddFileToHistory(file);
    return current;
}

void SketchloomDocManager::FileNew()
{
    CreateDocument(wxString(), wxDOC_NEW);
}

void SketchloomDocManager::FileOpen()
{
    CreateDocument(wxString(), 0);
}

bool SketchloomDocManager::OpenPath(const wxString& path)
{
    return CreateDocument(path, wxDOC_SILENT) != nullptr;
}

wxString SketchloomDocManager::AskOpenPath()
{
    const wxString filter = projectFilter() + "|" + qm::kAllFilesFilter;
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxFileDialog dialog(parent, _("Open"), GetLastDirectory(), wxEmptyString, filter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    SetLastDirectory(wxFileName(dialog.GetPath()).GetPath());
    return dialog.GetPath();
}

} // namespace qm
