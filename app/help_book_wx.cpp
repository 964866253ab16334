#include "app/help_book_wx.h"

#include "app/core/app_ids.h"
#include "app/window_place_wx.h"
#include "platform/error_report.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/image.h>

#include <unistd.h>

namespace qm {
namespace {

// The help frame opens wholly on the screen. A new one would otherwise go
// wherever the window manager puts it (openbox put it partly below a
// 1280 x 1024 screen), and one that stands where the user left it on a
// larger screen would open partly off this one.
// The help window's left edge among its settings (wx keeps them under its
// own group of "RZV.ini").
constexpr const char* kHelpFramePlaceKey = "hcX";

class PlacedHelpController : public wxHtmlHelpController
{
public:
    PlacedHelpController(int style, wxWindow* parent) : wxHtmlHelpController(style, parent) {}

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override
    {
        wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
        // Made, not yet shown: its size, and the place it was left at when
        // the settings keep one.
        const bool hasPlace = m_Config && m_Config->HasEntry(m_ConfigRoot + "/" + kHelpFramePlaceKey);
        PlaceOverOwnerWhenShown(*frame, GetParentWindow(), hasPlace);
        return frame;
    }
};

class HtmlHelpViewer : public HelpViewer
{
public:
    explicit HtmlHelpViewer(wxWindow* parent) : m_controller(wxHF_DEFAULT_STYLE, parent)
    {
        m_controller.SetTitleFormat(wxString::FromUTF8(kHelpTitleFormat));
    }

    bool AddBook(const std::string& projectFile) override
    {
        // The pages' pictures are PNG files.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        return m_controller.AddBook(wxFileName(wxString::FromUTF8(projectFile)), false);
    }

    bool Display(const std::string& page) override { return m_controller.Display(wxString::FromUTF8(page)); }

private:
    PlacedHelpController m_controller;
};

} // namespace

std::unique_ptr<HelpViewer> MakeHtmlHelpViewer(wxWindow* parent)
{
    return std::make_unique<HtmlHelpViewer>(parent);
}

std::string HelpBookPath(const std::string& programFolder)
{
    return programFolder + "/" + kHelpBookFile;
}

HelpBook::HelpBook(std::string projectFile, MakeViewer makeViewer)
    : m_projectFile(std::move(projectFile)), m_makeViewer(std::move(makeViewer))
{}

HelpBook::~HelpBook() = default;

bool HelpBook::Show(const std::string& page)
{
    if (!m_viewer) {
        if (::access(m_projectFile.c_str(), R_OK) != 0) {
            ReportError("The help book \"" + m_projectFile + "\" is missing.");
            return false;
        }
        std::unique_ptr<HelpViewer> viewer = m_makeViewer();
        if (!viewer || !viewer->AddBook(m_projectFile)) {
            ReportError("The help book \"" + m_projectFile + "\" cannot be read.");
            return false;
        }
        m_viewer = std::move(viewer);
    }
    if (!m_viewer->Display(page)) {
        ReportError("The help book has no page \"" + page + "\".");
        return false;
    }
    return true;
}

} // namespace qm
