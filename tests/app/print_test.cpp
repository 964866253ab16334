#include "tests/app/document_fixture.h"

#include "app/core/document_ids.h"
#include "app/core/print_placement.h"
#include "app/print_preview_wx.h"
#include "tests/support/label_layout_wx.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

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

// A box in inches on the page.
struct Inches
{
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

std::ostream& operator<<(std::ostream& out, const Inches& box)
{
    return out << box.width << " x " << box.height << " in at " << box.left << ", " << box.top;
}

void expectNear(const Inches& box, const Inches& expected, double tolerance)
{
    EXPECT_NEAR(box.left, expected.left, tolerance) << box;
    EXPECT_NEAR(box.top, expected.top, tolerance) << box;
    EXPECT_NEAR(box.width, expected.width, tolerance) << box;
    EXPECT_NEAR(box.height, expected.height, tolerance) << box;
}

// The box of the picture's blue square (blue high, red low) in rows of
// width pixels, three bytes each from rgb, with a pixel stride of step
// bytes; inches per pixel scale it. An empty box when there is none.
Inches blueSquare(const unsigned char* rgb, int step, int width, int height, double inchesPerPixel)
{
    int left = width;
    int top = height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = rgb + (static_cast<size_t>(y) * width + x) * step;
            if (p[2] > 150 && p[0] < 100) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
    if (right < 0)
        return {};
    return {left * inchesPerPixel, top * inchesPerPixel, (right - left) * inchesPerPixel,
            (bottom - top) * inchesPerPixel};
}

// The printed PDF's first page rasterised at dpi (pdftoppm's binary PPM):
// the blue square's box and the page's width, in inches.
std::pair<Inches, double> blueSquareOnPaper(const std::string& pdf, int dpi)
{
    const std::string base = pdf + ".page";
    commandOutput("pdftoppm -r " + std::to_string(dpi) + " -singlefile '" + pdf + "' '" + base + "'");
    std::ifstream in(base + ".ppm", std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0)
        return {};
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return {blueSquare(rgb.data(), 3, width, height, 1.0 / dpi), static_cast<double>(width) / dpi};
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
        // A closed preview is deleted at idle time: before the view it
        // shows goes with the document.
        wxTheApp->ProcessIdle();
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
    // Closed, it waits for the next idle time to be deleted: it is no longer
    // open (File > Print is offered, Print Preview opens a new one).
    EXPECT_EQ(qm::GetOpenPreviewFrame(), nullptr);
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

namespace {

// A poster placed one inch in and two down at 380 %: the same on paper and
// in the preview, whatever resolution the last print used (a print through
// the system dialog leaves its printer's resolution in the print settings).
TEST_F(PrintTest, WhatThePreviewShowsIsPrintedWhateverResolutionWasUsedLast)
{
    if (commandOutput("command -v pdftoppm").empty())
        FAIL() << "pdftoppm (poppler-utils, scripts/install-deps) is not installed";
    view()->GetPrintPlacement() = {600, 1200, 380.0f};
    // The 40 x 40 square round (32, 32) of the 256 x 256 picture, 3.8 print
    // units a pixel, 600 units an inch.
    const Inches expected{1.0 + 12 * 3.8 / 600, 2.0 + 12 * 3.8 / 600, 40 * 3.8 / 600, 40 * 3.8 / 600};
    double firstPageWidth = 0.0;
    for (const int lastResolution : {600, 300, 1200, 600}) {
        SCOPED_TRACE(lastResolution);
        view()->GetPrintData().SetQuality(lastResolution);

        const std::string pdf = file("poster-" + std::to_string(lastResolution) + ".pdf");
        ASSERT_TRUE(view()->PrintToFile(pdf));
        const auto [printed, pageWidth] = blueSquareOnPaper(pdf, 100);
        expectNear(printed, expected, 0.02);
        if (firstPageWidth == 0.0)
            firstPageWidth = pageWidth;
        EXPECT_NEAR(pageWidth, firstPageWidth, 0.02) << "the same paper";

        ASSERT_TRUE(view()->OnFilePrintPreview());
        CPreviewFrame* frame = qm::GetOpenPreviewFrame();
        ASSERT_NE(frame, nullptr);
        // The frame laid out as shown.
        for (int i = 0; i < 10; ++i) {
            wxYield();
            wxMilliSleep(10);
        }
        CMyPreviewView* pageView = frame->GetPageView();
        const qm::PreviewPage page = pageView->GetPage();
        ASSERT_FALSE(page.shown.isEmpty());
        EXPECT_NEAR(static_cast<double>(page.horzRes) / 600, pageWidth, 0.02) << "the page in print units";
        wxBitmap shown(pageView->GetClientSize().x, pageView->GetClientSize().y, 24);
        {
            wxMemoryDC dc(shown);
            pageView->DrawPage(dc);
        }
        const wxImage image = shown.ConvertToImage();
        const double inchesPerPixel = static_cast<double>(page.horzRes) / 600 / page.shown.width();
        Inches previewed = blueSquare(image.GetData(), 3, image.GetWidth(), image.GetHeight(), inchesPerPixel);
        previewed.left -= page.shown.left * inchesPerPixel;
        previewed.top -= page.shown.top * inchesPerPixel;
        expectNear(previewed, expected, 2 * inchesPerPixel);
        frame->Close(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

} // namespace

namespace {

// The print-to-file dialogs start in the project's folder, with its name:
// a new picture in the folder last used for a project.
TEST_F(PrintTest, PrintToFileProposesTheProjectsFolderAndName)
{
    std::filesystem::create_directories(file("projects"));
    m_docs->SetLastDirectory(wxString::FromUTF8(file("projects")));
    EXPECT_EQ(view()->PrintFilePath(), file("projects") + "/Untitled.pdf");
    ASSERT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(file("sea.qmw"))));
    EXPECT_EQ(view()->PrintFilePath(), file("sea.pdf"));
}

} // namespace
