/*
 * Shows a library of decoration sets as a grid of thumbnails and carries out the commands on it.
 * Create loads the library and makes an empty grid; RebuildThumbnails fills it, and the destructor
 * saves the library. The grid and the library are parallel lists: a picture's index is its style's
 * index, so each command changes both at the same place. Thumbnails need the scene's GL side, and
 * when it is absent a flag makes the idle handler render them again later.
 */
#include "ui/favourite/favorate_style_dlg_wx.h"

#include "geometry/raster/pixel_buffer.h"
#include "platform/command_ids_wx.h"
#include "platform/error_report.h"
#include "scene/scene.h"
#include "ui/controls/image_list_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/favourite/favourite_ids.h"
#include "ui/favourite/favourite_thumbnail.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/menu.h>

namespace {

// Copies packed 32-bit ARGB pixels, rows of exactly w without padding, into a bitmap with alpha.
wxBitmap bitmapOf(const CPixelBuffer& pixels)
{
    const int w = pixels.Width();
    const int h = pixels.Height();
    // False skips clearing the image, since the loop writes every pixel.
    wxImage image(w, h, false);
    // The alpha plane must exist before SetAlpha can write to it.
    image.InitAlpha();
    const uint32_t* p = pixels.Data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t argb = p[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            // The casts keep the low byte of each shift: 0xFFD4D0C8 gives red D4, green D0, blue
            // C8 and, below, alpha FF.
            image.SetRGB(x, y, static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                         static_cast<unsigned char>(argb));
            image.SetAlpha(x, y, static_cast<unsigned char>(argb >> 24));
        }
    return wxBitmap(image, 32);
}

} // namespace

// The path stays empty until Create has made the panel, so a window that was never created writes
// nothing. Save reports its own failures.
CFavorateStyleDlg::~CFavorateStyleDlg()
{
    if (!m_path.empty())
        m_styles.Save(m_path);
}

bool CFavorateStyleDlg::Create(wxWindow* parent, CScene* scene, const std::string& libraryPath)
{
    const wxSize size = parent->ConvertDialogToPixels(wxSize(qm::kFavouriteWidthDu, qm::kFavouriteHeightDu));
    if (!wxPanel::Create(parent, qm::kFavouriteTemplate, wxDefaultPosition, size))
        return false;
    m_scene = scene;
    m_path = libraryPath;
    const wxColour face = qm::ControlFaceColour();
    // Packs the face colour as opaque ARGB, the backdrop handed to the thumbnail renderer.
    m_faceArgb = 0xFF000000u | static_cast<uint32_t>(face.Red()) << 16 | static_cast<uint32_t>(face.Green()) << 8 |
                 face.Blue();
    SetBackgroundColour(face);
    // A damaged library still opens (with what was read whole).
    m_read = m_styles.Load(m_path);
    // The grid stays empty here even when styles were loaded; indices agree with the library only
    // after RebuildThumbnails.
    m_grid = new CImageListCtrl;
    m_grid->Create(this, qm::kFavouriteGridId, wxRect(wxPoint(0, 0), GetClientSize()), 0);
    m_grid->SetCellSize(qm::kFavouriteThumbnailSide, qm::kFavouriteThumbnailSide);
    m_grid->SetColumns(qm::kFavouriteColumns);
    m_grid->SetNotifyOwner(this);
    Bind(qm::NotifyEvent(NTF_LIST_EDIT), &CFavorateStyleDlg::OnGridEdit, this);
    Bind(qm::NotifyEvent(NTF_LIST_APPLY), &CFavorateStyleDlg::OnGridApply, this);
    Bind(wxEVT_MENU, &CFavorateStyleDlg::OnMenu, this);
    Bind(wxEVT_SIZE, &CFavorateStyleDlg::OnSize, this);
    Bind(wxEVT_IDLE, &CFavorateStyleDlg::OnIdle, this);
    return true;
}

void CFavorateStyleDlg::OnSize(wxSizeEvent& event)
{
    if (m_grid)
        m_grid->SetSize(GetClientSize());
    event.Skip();
}

void CFavorateStyleDlg::OnIdle(wxIdleEvent& event)
{
    // Skipped first so that other idle processing still runs whatever happens below.
    event.Skip();
    // RebuildThumbnails clears the flag, so this runs once per debt and not on every idle event.
    if (m_thumbnailsOwed && m_scene && m_scene->GetGlSide())
        RebuildThumbnails();
}

wxBitmap CFavorateStyleDlg::thumbnail(const CDecorationSet& style)
{
    CPixelBuffer pixels;
    qm::SceneGlSide* gl = m_scene ? m_scene->GetGlSide() : nullptr;
    // Only notes the debt; a picture is still made below, so the grid keeps one entry per style.
    if (!gl)
        m_thumbnailsOwed = true;
    qm::RenderStyleThumbnail(gl, style, m_faceArgb, pixels);
    return bitmapOf(pixels);
}

void CFavorateStyleDlg::RebuildThumbnails()
{
    // Cleared before the loop, because thumbnail sets it again if the GL side is still absent.
    m_thumbnailsOwed = false;
    m_grid->RemoveAll();
    for (int i = 0; i < m_styles.Count(); ++i)
        m_grid->InsertImage(-1, thumbnail(m_styles.At(i)));
}

// An empty or unmade grid counts as no selection, which callers test as a negative index.
int CFavorateStyleDlg::GetSelection() const
{
    return m_grid && m_grid->GetImageCount() > 0 ? m_grid->GetSelection() : -1;
}

void CFavorateStyleDlg::AddStyle()
{
    CGraphObject* object = m_scene ? qm::StyleTarget(*m_scene) : nullptr;
    if (!object) {
        qm::ReportError(qm::kNoVectorObjectText);
        return;
    }
    // The set goes in first, so the new picture is rendered from the library's own copy. Both
    // lists grow at the end.
    m_styles.Add(object->GetDecorationSet());
    m_grid->InsertImage(-1, thumbnail(m_styles.At(m_styles.Count() - 1)));
}

void CFavorateStyleDlg::RemoveStyle()
{
    const int index = GetSelection();
    // CanRemove is asked before the picture goes; otherwise the library could refuse after the
    // grid had already dropped it. With three styles one may go, with two none.
    if (index < 0 || !m_styles.CanRemove())
        return;
    m_grid->RemoveImage(index);
    m_styles.Remove(index);
}

void CFavorateStyleDlg::ReplaceStyle()
{
    CGraphObject* object = m_scene ? qm::StyleTarget(*m_scene) : nullptr;
    if (!object) {
        qm::ReportError(qm::kNoVectorObjectText);
        return;
    }
    const int index = GetSelection();
    // Replace also checks the index, and the picture is redrawn only when the library took the
    // set.
    if (index < 0 || !m_styles.Replace(index, object->GetDecorationSet()))
        return;
    m_grid->ReplaceImage(index, thumbnail(m_styles.At(index)));
}

void CFavorateStyleDlg::ApplySelected()
{
    const int index = GetSelection();
    // Guards against a grid index beyond the library as well as against no selection.
    if (index < 0 || index >= m_styles.Count() || !m_scene)
        return;
    qm::ApplyFavouriteStyle(*m_scene, m_styles.At(index));
}

// PopupMenu returns once the menu is closed, so the menu can live on the stack. The chosen command
// reaches OnMenu.
void CFavorateStyleDlg::OnGridEdit(qm::ControlNotifyEvent&)
{
    wxMenu menu;
    menu.Append(qm::toolkitMenuId(qm::kFavouriteAdd), qm::kFavouriteAddText);
    menu.Append(qm::toolkitMenuId(qm::kFavouriteRemove), qm::kFavouriteRemoveText);
    menu.Append(qm::toolkitMenuId(qm::kFavouriteReplace), qm::kFavouriteReplaceText);
    PopupMenu(&menu, ScreenToClient(wxGetMousePosition()));
}

void CFavorateStyleDlg::OnGridApply(qm::ControlNotifyEvent&)
{
    ApplySelected();
}

void CFavorateStyleDlg::OnMenu(wxCommandEvent& event)
{
    // Turns the toolkit's menu id back into the program's command number, the reverse of
    // toolkitMenuId above. Other ids are skipped on to further handlers.
    switch (qm::programCommandId(event.GetId())) {
    case qm::kFavouriteAdd:
        AddStyle();
        break;
    case qm::kFavouriteRemove:
        RemoveStyle();
        break;
    case qm::kFavouriteReplace:
        ReplaceStyle();
        break;
    default:
        event.Skip();
    }
}
