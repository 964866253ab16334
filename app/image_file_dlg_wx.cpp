/*
 * Adds a panel of extra controls to the system's open and save dialogs. Each dialog registers a
 * static creator, and the panel it builds keeps a reference to the dialog and writes the user's
 * settings into the dialog's public members, where the caller reads them after ShowModal. A timer
 * in each panel polls the GTK chooser. In the open dialog a new path leads to a header read, then
 * the size text, then the scaled preview; in the save dialog a new file type decides which fields
 * show. Options a caller sets must be in place before ShowModal, because the panels read them
 * while being built.
 */
#include "app/image_file_dlg_wx.h"

#include "app/commands/image_file_commands.h"
#include "app/commands/image_file_ids.h"
#include "geometry/raster/dib_wx.h"
#include "platform/image_path.h"
#include "platform/profile_wx.h"
#include "render/images/image_file.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace qm {

namespace {

// How often the panels look at the chooser's file and type.
constexpr int kChooserPollMs = 150;

// Null when the dialog has no native widget yet or the widget is not a file chooser. The type is
// tested at run time before the cast, and callers turn null into "no file" or filter 0.
GtkFileChooser* chooserOf(wxFileDialog& dialog)
{
    GtkWidget* widget = static_cast<GtkWidget*>(dialog.GetHandle());
    return widget && GTK_IS_FILE_CHOOSER(widget) ? GTK_FILE_CHOOSER(widget) : nullptr;
}

// The fixed flags of both dialogs: the overwrite question on saving. Only
// an open dialog whose caller takes several files offers several.
long dialogStyle(bool open, long flags)
{
    // The caller's open and save bits are dropped so that the open argument alone decides. For
    // example, wxFD_MULTIPLE with open false gives wxFD_SAVE | wxFD_OVERWRITE_PROMPT, and with
    // open true gives wxFD_OPEN | wxFD_MULTIPLE.
    const long multiple = open ? flags & wxFD_MULTIPLE : 0;
    const long kept = flags & ~(wxFD_MULTIPLE | wxFD_OPEN | wxFD_SAVE);
    return kept | multiple | (open ? wxFD_OPEN : wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

} // namespace

std::string currentChooserFile(wxFileDialog& dialog)
{
    GtkFileChooser* chooser = chooserOf(dialog);
    if (!chooser)
        return {};
    // GTK returns a newly allocated string that the caller must release with g_free, or null when
    // nothing is selected or the selection has no local path.
    gchar* name = gtk_file_chooser_get_filename(chooser);
    if (!name)
        return {};
    std::string path(name);
    g_free(name);
    return path;
}

int currentChooserFilter(wxFileDialog& dialog)
{
    GtkFileChooser* chooser = chooserOf(dialog);
    if (!chooser)
        return 0;
    GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    // The position is counted from 1, so 0 stays free for "no match": with the third of four
    // filters current, found ends as 3, and with no current filter it stays 0.
    int index = 0;
    int found = 0;
    for (GSList* f = filters; f; f = f->next) {
        ++index;
        if (f->data == current)
            found = index;
    }
    // Only the list's cells belong to the caller; the filters themselves stay with the chooser, so
    // they must not be released here.
    g_slist_free(filters);
    return found;
}

// --- the open dialog's panel ------------------------------------------------------------------

namespace {

// The preview swatch: the image fitted into its area, centred.
class ImagePreview : public wxWindow
{
public:
    explicit ImagePreview(wxWindow* parent)
        : wxWindow(parent, kImagePreviewId, wxDefaultPosition, wxSize(kImagePreviewSide, kImagePreviewSide),
                   wxBORDER_SUNKEN)
    {
        // wxAutoBufferedPaintDC requires this style. It also stops wx from erasing the background
        // first, so onPaint has to fill the whole area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &ImagePreview::onPaint, this);
    }

    // The image at path, or nothing (an invalid bitmap). Decoded only down
    // to the swatch's size: a picture of any size costs the swatch's pixels
    // and a few of its rows.
    void ShowImage(const std::string& path)
    {
        // Dropped first, so that a file that fails at any later step leaves an empty swatch and
        // not the previous file's picture.
        m_bitmap = wxBitmap();
        CImageFile image;
        int32_t x = 0, y = 0, width = 0, height = 0;
        if (!path.empty() && image.Open(path) && image.GetInfo(x, y, width, height)) {
            const wxSize client = GetClientSize();
            const Rect fit = fitPreview(width, height, Rect{0, 0, client.x, client.y});
            if (!fit.isEmpty()) {
                // One 32-bit value per pixel of the fitted size, not of the image. The cast comes
                // before the multiplication so that the product is computed as size_t, and the
                // empty test above keeps a zero-sized buffer from being read into.
                std::vector<uint32_t> scaled(static_cast<size_t>(fit.width()) * fit.height());
                if (image.ReadScaled(scaled.data(), fit.width(), fit.height())) {
                    m_bitmap = CreateDib32(scaled.data(), fit.width(), fit.height());
                    m_at = wxPoint(fit.left, fit.top);
                }
            }
        }
        // Reached on success and failure alike, so an old picture is also wiped from the screen.
        Refresh();
    }

private:
    void onPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        // The parent's colour fills the space the fitted image leaves free, so the margins blend
        // into the panel.
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        if (m_bitmap.IsOk())
            dc.DrawBitmap(m_bitmap, m_at, /*useMask=*/true);
    }

    wxBitmap m_bitmap;
    // Top left corner of the fitted image inside the swatch; it has a meaning only while m_bitmap
    // is valid.
    wxPoint m_at;
};

class ImageOpenPanel : public wxPanel
{
public:
    // The panel owns the timer, so the ticks arrive at its own handler and stop when the panel is
    // destroyed. The dialog is held by reference and is also the window the panel is built in.
    ImageOpenPanel(wxWindow* parent, CImageFileDlg& dialog) : wxPanel(parent), m_dialog(dialog), m_timer(this)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_swatch = new ImagePreview(this);
        row->Add(m_swatch, wxSizerFlags().Border(wxALL, 4));
        auto* side = new wxBoxSizer(wxVERTICAL);
        m_previewCheck = new wxCheckBox(this, kImagePreviewCheckId, wxString::FromUTF8(kImagePreviewText));
        side->Add(m_previewCheck, wxSizerFlags().Border(wxALL, 4));
        auto* size = new wxBoxSizer(wxHORIZONTAL);
        size->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(kImageSizeLabel)), wxSizerFlags().Centre());
        m_sizeText = new wxStaticText(this, kImageSizeTextId, wxString::FromUTF8(kImageSizeUnknown));
        // Room for the largest size, so the panel keeps its layout.
        m_sizeText->SetMinSize(GetTextExtent(wxString::Format(wxString::FromUTF8(kImageSizeFormat), 88888, 88888)));
        size->Add(m_sizeText, wxSizerFlags().Border(wxLEFT, 6).Centre());
        side->Add(size, wxSizerFlags().Border(wxALL, 4));
        m_loadPartCheck = new wxCheckBox(this, kImageLoadPartCheckId, wxString::FromUTF8(kImageLoadPartText));
        side->Add(m_loadPartCheck, wxSizerFlags().Border(wxALL, 4));
        row->Add(side, wxSizerFlags().Top());
        SetSizerAndFit(row);

        // Start: the flags to the checks, "Load Part" only when offered.
        m_loadPartCheck->Show(m_dialog.m_showLoadPart != 0);
        m_previewCheck->SetValue(m_dialog.m_preview != 0);
        m_loadPartCheck->SetValue(m_dialog.m_loadPart != 0);
        // SetValue sends no event, so the handler is called by hand to bring the swatch in line
        // with the check. No file is known yet, so it starts empty.
        onPreviewClicked();
        Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { onPreviewClicked(); }, kImagePreviewCheckId);
        Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { onLoadPartClicked(); }, kImageLoadPartCheckId);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { poll(); });
        // The first look at the chooser comes one interval later, so a file already selected shows
        // its size and preview after about 150 ms.
        m_timer.Start(kChooserPollMs);
    }

private:
    void onPreviewClicked()
    {
        m_dialog.m_preview = m_previewCheck->GetValue() ? 1 : 0;
        showPreview();
    }

    void onLoadPartClicked()
    {
        // Remembered at once, even when the dialog is cancelled.
        m_dialog.m_loadPart = m_loadPartCheck->GetValue() ? 1 : 0;
        m_dialog.GetProfile().WriteInt(kImageProfileSection, kLoadPartProfileKey, m_dialog.m_loadPart);
    }

    // Files are read only when the path differs from the last one seen, so a tick with no change
    // costs one string comparison. A selection that becomes empty counts as a change and clears
    // the size and the preview.
    void poll()
    {
        const std::string path = currentChooserFile(m_dialog);
        if (path == m_path)
            return;
        m_path = path;
        onFileNameChange();
    }

    // The chooser can also report a folder as its current file; the last test keeps folders away
    // from the image reader.
    bool isFile() const { return !m_path.empty() && pathExists(m_path) && !wxDirExists(wxString::FromUTF8(m_path)); }

    void onFileNameChange()
    {
        int32_t x = 0, y = 0, width = 0, height = 0;
        bool known = false;
        if (isFile()) {
            // The header only: the size shows at once even for large images.
            CImageFile image;
            // The tests run from cheap to costly: a name whose extension is no known image type is
            // never opened. A header with a zero or negative side counts as unknown.
            known = ImageTypeFromExtension(m_path) != kImageTypeUnknown && image.Open(m_path) &&
                    image.GetInfo(x, y, width, height) && width > 0 && height > 0;
        }
        m_sizeText->SetLabel(known ? wxString::Format(wxString::FromUTF8(kImageSizeFormat), width, height)
                                   : wxString::FromUTF8(kImageSizeUnknown));
        // Must be stored before showPreview, which reads it to decide whether to decode m_path.
        m_known = known;
        showPreview();
        Layout();
    }

    void showPreview()
    {
        // An empty path makes the swatch clear itself. This covers both the preview being switched
        // off and a file whose header could not be used.
        if (!m_dialog.m_preview || !m_known) {
            m_swatch->ShowImage(std::string());
            return;
        }
        wxBusyCursor wait;
        m_swatch->ShowImage(m_path);
    }

    CImageFileDlg& m_dialog;
    wxTimer m_timer;
    ImagePreview* m_swatch = nullptr;
    wxCheckBox* m_previewCheck = nullptr;
    wxCheckBox* m_loadPartCheck = nullptr;
    wxStaticText* m_sizeText = nullptr;
    // The path seen at the last change; poll compares against it, and the preview decodes it.
    std::string m_path;
    // Whether the header of m_path gave a usable size. Ticking "Preview" later relies on it
    // without reading the header again.
    bool m_known = false;
};

// --- the save dialog's panel -------------------------------------------------------------------

class FrameSavePanel : public wxPanel
{
public:
    FrameSavePanel(wxWindow* parent, CFrameSaveFileDlg& dialog) : wxPanel(parent), m_dialog(dialog), m_timer(this)
    {
        auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
        m_qualityText = addField(grid, kJpegQualityTextId, kJpegQualityText, kJpegQualityEditId, m_quality,
                                 kMinJpegQuality, kMaxJpegQuality, m_dialog.m_jpegQuality);
        m_colorText = addField(grid, kColorCountTextId, kColorCountText, kColorCountEditId, m_colors, kMinColorCount,
                               kMaxColorCount, m_dialog.m_colorCount);
        m_ditherText = addField(grid, kDitherTextId, kDitherText, kDitherEditId, m_dither, kMinDitherPercent,
                                kMaxDitherPercent, m_dialog.m_dither);
        SetSizerAndFit(grid);
        // The fields report while a value is being changed and again when the edit ends. Either
        // event from any of the three copies all three values, so the dialog's members follow the
        // typing.
        for (int id : {kJpegQualityEditId, kColorCountEditId, kDitherEditId}) {
            Bind(
                CommandNotifyEvent(CCN_CHANGING), [this](wxCommandEvent&) { TakeValues(); }, id);
            Bind(
                CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { TakeValues(); }, id);
        }
        // Turns wx's zero-based index into the program's one-based type, so index 0 is applied as
        // type 1. It shows and hides the fields, so they must all exist by now.
        applyFileType(m_dialog.GetFilterIndex() + 1);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { poll(); });
        m_timer.Start(kChooserPollMs);
    }

    // Hidden fields are copied too, and they keep the value they had when last shown. Public
    // because the dialog's ShowModal calls it as well.
    void TakeValues()
    {
        m_dialog.m_jpegQuality = static_cast<unsigned>(m_quality->GetValue());
        m_dialog.m_colorCount = static_cast<unsigned>(m_colors->GetValue());
        m_dialog.m_dither = static_cast<unsigned>(m_dither->GetValue());
    }

private:
    // Adds one grid row, label on the left and spin field on the right. The label is returned and
    // the field handed back through edit, so that applyFileType can show or hide the two together.
    wxStaticText* addField(wxFlexGridSizer* grid, int textId, const char* text, int editId, CEditCtrl*& edit,
                           int minimum, int maximum, unsigned value)
    {
        auto* label = new wxStaticText(this, textId, wxString::FromUTF8(text));
        grid->Add(label, wxSizerFlags().CentreVertical());
        edit = new CEditCtrl;
        const int height = GetCharHeight() + 10;
        edit->Create(kEditStyleSpin | kEditStyleArrows | kEditStyleFrame, wxRect(0, 0, 80, height), this, editId);
        edit->SetFormat(3, 0);
        edit->SetRange(minimum, maximum);
        edit->SetValue(value);
        // Repeats the size given to Create, so the sizer does not make the field smaller.
        edit->SetMinSize(wxSize(80, height));
        grid->Add(edit);
        return label;
    }

    void poll()
    {
        const int filter = currentChooserFilter(m_dialog);
        // 0 means the chooser could not tell its filter; the fields then stay as they are. An
        // unchanged type is skipped to avoid a new layout on each tick.
        if (filter != 0 && filter != m_filter)
            applyFileType(filter);
    }

    void applyFileType(int filter)
    {
        m_filter = filter;
        const ExportFieldsShown shown = exportFieldsShown(filter);
        m_qualityText->Show(shown.jpegQuality);
        m_quality->Show(shown.jpegQuality);
        // The casts give the labels and the edit fields one common pointer type, which the braced
        // list needs.
        for (wxWindow* w : {static_cast<wxWindow*>(m_colorText), static_cast<wxWindow*>(m_colors),
                            static_cast<wxWindow*>(m_ditherText), static_cast<wxWindow*>(m_dither)})
            w->Show(shown.colorAndDither);
        Layout();
    }

    CFrameSaveFileDlg& m_dialog;
    wxTimer m_timer;
    wxStaticText* m_qualityText = nullptr;
    wxStaticText* m_colorText = nullptr;
    wxStaticText* m_ditherText = nullptr;
    CEditCtrl* m_quality = nullptr;
    CEditCtrl* m_colors = nullptr;
    CEditCtrl* m_dither = nullptr;
    // One-based type the fields were last arranged for; 0 only until the constructor applies the
    // first one.
    int m_filter = 0;
};

} // namespace
} // namespace qm

// The profile is kept by reference, so it must outlive the dialog: the panel writes to it while
// the dialog runs.
CImageFileDlg::CImageFileDlg(bool open, const wxString& fileName, long flags, const wxString& filter, wxWindow* parent,
                             bool patternPreview, qm::Profile& profile)
    : wxFileDialog(parent, wxString::FromUTF8(qm::kImageOpenTitle), wxEmptyString, fileName, filter,
                   qm::dialogStyle(open, flags)),
      m_profile(profile), m_patternPreview(patternPreview)
{
    // Any nonzero setting counts as ticked: a stored 5 is read as 1.
    m_loadPart = m_profile.GetInt(qm::kImageProfileSection, qm::kLoadPartProfileKey, 0) != 0 ? 1 : 0;
    SetExtraControlCreator(&CImageFileDlg::CreatePanel);
}

// Static because wx takes a plain function pointer. wx passes the dialog itself as the parent, so
// the cast recovers it; for any other window no panel is made.
wxWindow* CImageFileDlg::CreatePanel(wxWindow* parent)
{
    auto* dialog = dynamic_cast<CImageFileDlg*>(parent);
    return dialog ? new qm::ImageOpenPanel(parent, *dialog) : nullptr;
}

// The three values start from the defaults with each new dialog; nothing is read from or written
// to the settings here.
CFrameSaveFileDlg::CFrameSaveFileDlg(bool open, const wxString& fileName, long flags, const wxString& filter,
                                     wxWindow* parent)
    : wxFileDialog(parent, wxString::FromUTF8(qm::kImageExportTitle), wxEmptyString, fileName, filter,
                   qm::dialogStyle(open, flags)),
      m_jpegQuality(qm::kDefaultJpegQuality), m_colorCount(qm::kDefaultColorCount), m_dither(qm::kDefaultDitherPercent)
{
    SetExtraControlCreator(&CFrameSaveFileDlg::CreatePanel);
}

wxWindow* CFrameSaveFileDlg::CreatePanel(wxWindow* parent)
{
    auto* dialog = dynamic_cast<CFrameSaveFileDlg*>(parent);
    return dialog ? new qm::FrameSavePanel(parent, *dialog) : nullptr;
}

namespace qm {

std::optional<ImageFileChoice> WxImageFileChooser::ChooseImageFiles(const ImageFileRequest& request, wxWindow* parent)
{
    // Declared before the dialog so that it is destroyed after it, since the dialog holds a
    // reference to it.
    WxProfile profile;
    CImageFileDlg dialog(/*open=*/true, wxEmptyString, request.multiple ? wxFD_MULTIPLE : 0,
                         wxString::FromUTF8(caseBlindWildcard(request.filter)), parent, request.patternPreview,
                         profile);
    dialog.SetMessage(wxString::FromUTF8(request.title));
    dialog.SetDirectory(wxString::FromUTF8(request.initialFolder));
    // The request counts filters from 1 and wx from 0: 3 becomes 2, and a request of 0 is held at
    // 0 instead of becoming -1.
    dialog.SetFilterIndex(std::max(0, request.filterIndex - 1));
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    ImageFileChoice choice;
    wxArrayString paths;
    // With several files allowed, wx gives the selection only through GetPaths; GetPath is for
    // single-file dialogs.
    if (request.multiple)
        dialog.GetPaths(paths);
    else
        paths.Add(dialog.GetPath());
    for (const wxString& path : paths)
        choice.files.push_back(path.utf8_string());
    // One file names itself; several name their folder.
    choice.pathName = choice.files.size() == 1 ? choice.files.front() : dialog.GetDirectory().utf8_string();
    return choice;
}

} // namespace qm

int CFrameSaveFileDlg::ShowModal()
{
    const int result = wxFileDialog::ShowModal();
    // Takes the fields once more after the dialog ends, for a value not yet reported by an event.
    // This happens on cancel too, so the caller must check the result before using the values. If
    // no panel was made, the cast gives null and the values stay as they were.
    if (auto* panel = dynamic_cast<qm::FrameSavePanel*>(GetExtraControl()))
        panel->TakeValues();
    return result;
}
