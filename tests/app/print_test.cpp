#include "tests/app/document_fixture.h"

#include "app/core/document_ids.h"
#include "app/print_preview_wx.h"
#include "tests/support/label_layout_wx.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

using qm::test::DocumentTest;

// What a command prints, or "" when it could not run.
std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// The whitespace-separated words of each line.
std::vector<std::vector<std::string>> wordsOfLines(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        lines.emplace_back();
        for (std::string word; words >> word;)
            lines.back().push_back(word);
    }
    return lines;
}

class PrintTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (!m_scene.hasRenderer())
            GTEST_SKIP() << "no headless GL context";
        const int canvas[2] = {256, 256};
        scene().SetCanvasSize(canvas);
        m_scene.addFixed(32, 32, 40, 40, 0xFF2040C0u);
    }
    void TearDown() override
    {
        if (CPreviewFrame* frame = qm::GetOpenPreviewFrame())
            frame->Close(true);
        wxTheApp->ProcessPendingEvents();
        DocumentTest::TearDown();
    }
};

TEST_F(PrintTest, PictureIsRenderedAtTheOutputSizeOverWhite)
{
    const wxBitmap bitmap = view()->RenderPrintBitmap();
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 256);
    EXPECT_EQ(bitmap.GetHeight(), 256);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(image.GetRed(32, 32), 0x20);
    EXPECT_EQ(image.GetGreen(32, 32), 0x40);
    EXPECT_EQ(image.GetBlue(32, 32), 0xC0);
    EXPECT_EQ(image.GetRed(200, 200), 0xFF) << "transparent parts are paper";
    EXPECT_EQ(image.GetBlue(200, 200), 0xFF);
}

TEST_F(PrintTest, ThePicturesBackgroundColourIsPrinted)
{
    scene().GetProjectSet().m_backgroundColor = 0xFF80C040u;
    const wxImage image = view()->RenderPrintBitmap().ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetRed(200, 200), 0x80);
    EXPECT_EQ(image.GetGreen(200, 200), 0xC0);
    EXPECT_EQ(image.GetBlue(200, 200), 0x40);
    EXPECT_EQ(image.GetBlue(32, 32), 0xC0) << "the object over it";
}

TEST_F(PrintTest, PrintingToAPdfFileGivesOnePageWithThePictureAtPrinterPixels)
{
    if (commandOutput("command -v pdfinfo").empty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    const std::string pdf = file("picture.pdf");
    ASSERT_TRUE(view()->PrintToFile(pdf)) << "printer error " << wxPrinter::GetLastError();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string info = commandOutput("pdfinfo '" + pdf + "'");
    const auto infoLines = wordsOfLines(info);
    EXPECT_NE(std::find(infoLines.begin(), infoLines.end(), std::vector<std::string>{"Pages:", "1"}), infoLines.end())
        << info;
    // One image of the output size, placed at 100 %: one picture pixel per
    // printer pixel, at the printer's resolution. The columns: page, num,
    // type, width, height, color, comp, bpc, enc, interp, object, ID, x-ppi,
    // y-ppi, size, ratio.
    const std::string images = commandOutput("pdfimages -list '" + pdf + "'");
    std::vector<std::vector<std::string>> rows;
    for (const auto& words : wordsOfLines(images))
        if (words.size() >= 14 && words[0] == "1" && words[2] == "image")
            rows.push_back(words);
    ASSERT_EQ(rows.size(), 1u) << images;
    EXPECT_EQ(rows[0][3], "256") << images;
    EXPECT_EQ(rows[0][4], "256") << images;
    EXPECT_EQ(rows[0][12], "600") << images;
    EXPECT_EQ(rows[0][13], "600") << images;
}

TEST_F(PrintTest, PreviewOpensWithItsBarAndClosesAgain)
{
    ASSERT_TRUE(view()->OnFilePrintPreview());
    CPreviewFrame* frame = qm::GetOpenPreviewFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    wxTheApp->ProcessPendingEvents();

    CPreviewBar* bar = frame->GetPreviewBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> labels;
    for (wxWindow* child : bar->GetChildren())
        if (dynamic_cast<wxButton*>(child) || dynamic_cast<wxStaticText*>(child))
            labels.push_back(child->GetLabel().utf8_string());
    EXPECT_EQ(labels, (std::vector<std::string>{"Print", "Close", "Size", "%", "Page 1", "Print to File"}));
    EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(*bar)), "");
    EXPECT_GT(frame->GetPageView()->GetPosition().y, -1);
    EXPECT_GT(bar->GetPosition().y, frame->GetPageView()->GetPosition().y) << "the bar is under the page";

    // The whole page is shown, in its proportions, at its printer size.
    const qm::PreviewPage page = frame->GetPageView()->GetPage();
    ASSERT_FALSE(page.shown.isEmpty());
    EXPECT_GT(page.horzRes, 256);
    EXPECT_NEAR(static_cast<double>(page.shown.width()) / page.shown.height(),
                static_cast<double>(page.horzRes) / page.vertRes, 0.01);

    // The size field sets the print percentage.
    bar->GetSizeEdit()->SetValue(50.0);
    bar->OnSizeChanged();
    EXPECT_EQ(view()->GetPrintPlacement().percentage, 50.0f);

    // "Close" ends the preview; the document and its view stay.
    wxCommandEvent close(wxEVT_BUTTON);
    for (wxWindow* child : bar->GetChildren())
        if (child->GetLabel() == qm::kPreviewCloseText)
            close.SetId(child->GetId());
    bar->ProcessWindowEvent(close);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(qm::GetOpenPreviewFrame(), nullptr);
    EXPECT_NE(view(), nullptr);
}

TEST_F(PrintTest, EscapeClosesThePreview)
{
    ASSERT_TRUE(view()->OnFilePrintPreview());
    CPreviewFrame* frame = qm::GetOpenPreviewFrame();
    ASSERT_NE(frame, nullptr);
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    frame->ProcessWindowEvent(escape);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(qm::GetOpenPreviewFrame(), nullptr);
}

} // namespace

namespace {

TEST_F(PrintTest, EnterInTheSizeFieldTakesTheSizeAndDoesNotPrint)
{
    ASSERT_TRUE(view()->OnFilePrintPreview());
    CPreviewFrame* frame = qm::GetOpenPreviewFrame();
    ASSERT_NE(frame, nullptr);
    CEditCtrl* size = frame->GetPreviewBar()->GetSizeEdit();
    size->SetValue(250.0);
    size->SetFocus();
    wxTheApp->ProcessPendingEvents();
    if (wxWindow::FindFocus() == nullptr)
        GTEST_SKIP() << "the display gives no window the focus";
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    frame->ProcessWindowEvent(enter);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(qm::GetOpenPreviewFrame(), frame) << "the preview stays open";
    EXPECT_EQ(view()->GetPrintPlacement().percentage, 250.0f);
}

} // namespace
