#pragma once
// The program's document, view and document manager over a test scene on a
// headless canvas, with a frame for the title; failures reported to the
// user are collected instead of shown.

#include "app/picture_output.h"
#include "app/sketchloom_doc_wx.h"
#include "app/sketchloom_view_wx.h"
#include "tests/support/captured_reports.h"
#include "tests/support/scene_fixture_gl.h"

#include <gtest/gtest.h>

#include <wx/filehistory.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

class DocumentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CScene& scene = m_scene.scene();
        SceneServices services = scene.GetServices();
        auto counted = services.setDocumentModified;
        services.setDocumentModified = [this, counted](int flag) {
            if (counted)
                counted(flag);
            if (m_doc)
                m_doc->NoteSceneModified(flag);
        };
        scene.SetServices(std::move(services));

        m_frame = new wxFrame(nullptr, wxID_ANY, "Quillmarrow");
        DocumentContext context;
        context.scene = &scene;
        context.clearUndo = [this] { m_scene.undo().Clear(); };
        context.openFile = [&scene](const std::string& path) { return scene.OpenFile(path); };
        context.saveProject = [&scene](const std::string& path) { return scene.SaveProject(path); };
        context.exportImage = [&scene](const std::string& path, std::string& error) {
            return WritePictureImage(scene, path, kSaveJpegQuality, kSaveColorCount, kSaveDitherPercent, error);
        };
        context.reportError = [this](const std::string& text) { m_reports.messages.push_back(text); };
        context.frame = m_frame;
        context.askSaveChanges = [this](const std::string& name) {
            m_asked.push_back(name);
            return m_answer;
        };
        context.commitTyping = [this] {
            if (m_typing)
                std::exchange(m_typing, nullptr)();
        };
        m_docs = std::make_unique<SketchloomDocManager>();
        m_docs->Initialize();
        new SketchloomDocTemplate(m_docs.get(), context);
        m_docs->FileNew();
        m_doc = dynamic_cast<CSketchloomDoc*>(m_docs->GetCurrentDocument());
        ASSERT_NE(m_doc, nullptr);
    }

    void TearDown() override
    {
        // Nothing to ask about when the documents close.
        if (m_doc)
            m_doc->Modify(false);
        m_docs->Clear(true);
        m_doc = nullptr;
        m_docs.reset();
        m_frame->Destroy();
    }

    CScene& scene() { return m_scene.scene(); }
    CSketchloomView* view() { return dynamic_cast<CSketchloomView*>(m_docs->GetAnyUsableView()); }
    std::string file(const std::string& name) const { return m_scene.folder() + "/" + name; }
    std::string title() const { return m_frame->GetTitle().utf8_string(); }
    std::vector<std::string> history() const
    {
        std::vector<std::string> files;
        for (size_t i = 0; i < m_docs->GetHistoryFilesCount(); ++i)
            files.push_back(m_docs->GetHistoryFile(i).utf8_string());
        return files;
    }

    GlTestScene m_scene{256, 256};
    CapturedReports m_reports;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<SketchloomDocManager> m_docs;
    CSketchloomDoc* m_doc = nullptr;
    // The answer to "save changes?", and the names it was asked for.
    int m_answer = wxNO;
    std::vector<std::string> m_asked;
    // What a field's commit does with the typing left in it (once).
    std::function<void()> m_typing;
};

} // namespace qm::test
