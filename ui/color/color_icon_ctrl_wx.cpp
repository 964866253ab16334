/*
 * Keeps one fill material, shows it and lets the user change it. Changes come from mouse clicks,
 * window messages and notifications from editors; they are written to m_material, then the preview
 * is rendered, a repaint is requested and the tip is updated. Painting copies the stored preview
 * and adds the frame and corner box. m_cleared hides the material from readers without discarding
 * it, so outgoing reports go through ReportedMaterial. Code that runs a dialog or notifies the
 * owner may outlive the swatch, hence the weak references.
 */
#include "ui/color/color_icon_ctrl_wx.h"

#include "platform/image_path.h"
#include "ui/color/color_and_texture_dlg_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/color/color_paint_wx.h"
#include "ui/color/image_attribute_dlg_wx.h"
#include "ui/color/material_record.h"
#include "ui/color/swatch_image_chooser_wx.h"
#include "ui/color/texture_effect_dlg_wx.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/tooltip.h>
#include <wx/weakref.h>

#include <algorithm>

namespace {

bool fileExists(const std::string& path)
{
    return !path.empty() && qm::pathExists(path);
}

// The windows that edit the swatch stand beside it (PlaceBesideSwatch),
// on the display that shows the swatch.
void placeBeside(wxWindow& window, const wxWindow& swatch, int gap)
{
    // A swatch that lies on no display gives wxNOT_FOUND; the first display's area is used then.
    const int display = wxDisplay::GetFromWindow(&swatch);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxSize size = window.GetSize();
    const qm::Point at =
        qm::PlaceBesideSwatch(qm::RectFromWx(swatch.GetScreenRect()), size.x, size.y, qm::RectFromWx(area), gap);
    window.Move(at.x, at.y);
}

// The live editors leave a gap; the "Color And Texture" window stands at
// the swatch's edge.
constexpr int kEditorGap = 8;
constexpr int kColorWindowGap = 0;

} // namespace

CColorIconCtrl::~CColorIconCtrl()
{
    // The window must not send to a swatch that has gone.
    if (CColorAndTextureDlg* window = GetColorAndTextureDlg())
        if (window->GetTarget() == this)
            window->SetTarget(nullptr);
}

bool CColorIconCtrl::Create(wxWindow* parent, int id, const wxRect& rect, long style)
{
    m_material.m_kind = qm::SwatchKindForStyle(style);
    if (!CreateControl(parent, id, rect, style))
        return false;
    if (style & qm::kSwatchStyleEffectButton) {
        // At the bottom right corner, one pixel inside.
        const wxSize size = GetClientSize();
        const int side = qm::kSwatchCornerBoxSize;
        m_effectButton = new CBmpBtnClass;
        // A client area of 60 x 40 puts the 12-pixel button at (47, 27). It is created as a child
        // of the swatch, and wxWidgets destroys children with their parent, so the destructor does
        // not delete it.
        m_effectButton->Create(wxString(), qm::kBmpBtnStylePushOwnerDraw,
                               wxRect(size.x - side - 1, size.y - side - 1, side, side), this,
                               qm::kSwatchEffectButtonId);
        m_effectButton->SetImage(qm::kSwatchEffectPicture, false, qm::kSwatchEffectTip);
        m_effectButton->SetCheck(0);
        m_effectButton->SetEdgeWhenChecked(0);
        Bind(wxEVT_BUTTON, &CColorIconCtrl::OnEffectButton, this, qm::kSwatchEffectButtonId);
    }
    Bind(wxEVT_LEFT_DOWN, &CColorIconCtrl::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click instead of a button-down, so both
    // go to one handler; otherwise fast clicks on the corner box would be lost.
    Bind(wxEVT_LEFT_DCLICK, &CColorIconCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CColorIconCtrl::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CColorIconCtrl::OnRightDown, this);
    Bind(wxEVT_MOTION, &CColorIconCtrl::OnMotion, this);
    // Skipping the event at the end lets other size handlers see it too.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        // A swatch whose size changes needs a new preview.
        if (GetClientSize() != m_previewSize)
            renderPreview();
        e.Skip();
    });
    Bind(qm::ControlMessage(WM_SWATCH_MATERIAL), &CColorIconCtrl::OnMaterialMessage, this);
    Bind(qm::ControlMessage(WM_SWATCH_DROP), &CColorIconCtrl::OnDropMessage, this);
    Bind(qm::NotifyEvent(NTF_COLOR_BROADCAST), &CColorIconCtrl::OnColorRecord, this);
    Bind(qm::NotifyEvent(NTF_COLOR_CHANGING), &CColorIconCtrl::OnColorRecord, this);
    Bind(qm::NotifyEvent(NTF_MATERIAL), &CColorIconCtrl::OnMaterialRecord, this);
    Bind(qm::NotifyEvent(NTF_EFFECT), &CColorIconCtrl::OnEffectRecord, this);
    // Size events sent during creation come before the handler above is bound, so the first
    // preview has to be rendered here.
    renderPreview();
    updateTip();
    return true;
}

void CColorIconCtrl::SetMaterial(const CMaterial& material)
{
    // Passing the swatch's own material, as from GetMaterial, skips the copy but still renders
    // again. m_cleared is left as it was, and the owner is not notified.
    if (&material != &m_material)
        m_material = material;
    changed();
}

CMaterial CColorIconCtrl::ReportedMaterial() const
{
    // While cleared, readers get an empty colour material; m_material stays intact so that a
    // second click can restore it.
    if (!m_cleared)
        return m_material;
    CMaterial empty;
    empty.m_kind = kMaterialColor;
    empty.m_color = 0;
    return empty;
}

void CColorIconCtrl::SetImageFile(const std::string& path)
{
    // Choosing a file ends the cleared state; otherwise ReportedMaterial would go on returning an
    // empty material.
    m_cleared = 0;
    CMaterial material = m_material;
    material.m_kind = kMaterialImage;
    material.SetImagePath(path);
    if (!fileExists(path))
        material.m_color = 0;
    SetMaterial(material);
}

void CColorIconCtrl::SetTextureParams(float scale, float degree, int invertOff)
{
    m_texture = qm::SwatchTextureParams{scale, degree, invertOff};
    // Before the window exists the parameters are just stored; the first render in Create picks
    // them up.
    if (GetHandle())
        changed();
}

void CColorIconCtrl::SetImageAdjustment(const qm::ImageAdjustment& adjustment)
{
    // Without an image part there is nothing to adjust, so no render takes place either.
    if (CImagePart* image = m_material.ImagePart()) {
        image->m_adjustment = adjustment;
        changed();
    }
}

bool CColorIconCtrl::IsRemovable() const
{
    return qm::SwatchIsRemovable(GetControlStyle());
}

std::string CColorIconCtrl::filePath() const
{
    std::string path;
    // A material without an image path gives an empty string, which fileExists treats as missing.
    if (!m_material.GetImagePath(path))
        return {};
    return qm::SwatchImageFile(path, GetControlStyle());
}

bool CColorIconCtrl::HasFile() const
{
    // Checked again on each call, so the corner box and its tip follow a file that appears or
    // vanishes while the swatch is shown.
    return IsRemovable() && fileExists(filePath());
}

bool CColorIconCtrl::HitCorner(const wxPoint& p) const
{
    const wxSize size = GetClientSize();
    return qm::SwatchHitCorner(GetControlStyle(), size.x, size.y, p.x, p.y);
}

std::string CColorIconCtrl::GetTipText() const
{
    return qm::SwatchTipText(m_material, GetControlStyle(), m_cleared != 0);
}

std::string CColorIconCtrl::GetTipTextAt(const wxPoint& p) const
{
    if (!HitCorner(p))
        return GetTipText();
    // The transparent box is tested before the file box, in the same order as PaintControl and
    // OnLeftUp; keep the three in step, or the tip will describe another action than the click
    // performs.
    if (HasControlStyle(qm::kSwatchStyleTransparentBox))
        return qm::kSwatchTransparentTip;
    if (HasFile())
        return m_cleared ? qm::kSwatchRestoreFileTip : qm::kSwatchRemoveFileTip;
    return GetTipText();
}

void CColorIconCtrl::updateTip()
{
    const wxString tip = wxString::FromUTF8(GetTipText());
    // Compared first so that an unchanged tip is not set again.
    if (GetToolTipText() != tip)
        SetToolTip(tip);
}

void CColorIconCtrl::OnMotion(wxMouseEvent& event)
{
    // The tip depends on the pointer position just for swatches with a corner box; for the others
    // the text from updateTip stands.
    if (qm::SwatchHasCornerBox(GetControlStyle())) {
        const wxString tip = wxString::FromUTF8(GetTipTextAt(event.GetPosition()));
        if (GetToolTipText() != tip)
            SetToolTip(tip);
    }
    event.Skip();
}

void CColorIconCtrl::renderPreview()
{
    // Records which size m_preview belongs to; PaintControl and the size handler both compare
    // against it.
    m_previewSize = GetClientSize();
    m_preview = qm::RenderSwatchPreview(m_material, GetControlStyle(), m_cleared != 0, m_previewSize.x, m_previewSize.y,
                                        m_texture);
}

void CColorIconCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    // Painting shows what the last change rendered.
    if (size == m_previewSize) {
        // The buffer has rows of m_previewSize.x pixels, so it can be read with that size alone.
        // On a mismatch the frame is drawn without a picture until the next render.
        const wxBitmap picture = qm::OpaqueBitmapFromPixels(m_preview, size.x, size.y);
        if (picture.IsOk())
            dc.DrawBitmap(picture, 0, 0);
    }
    const qm::Rect client{0, 0, size.x, size.y};
    qm::Draw3dRect(dc, client, wxColour(0x98, 0x98, 0x98), *wxWHITE);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);
    if (!qm::SwatchHasCornerBox(GetControlStyle()))
        return;
    const int right = size.x - 1;
    // For a width of 60 the box spans x from 47 to 59 and y from 1 to 13, which puts the centre
    // lines below at midX 52 and midY 6.
    const qm::Rect box{right - qm::kSwatchCornerBoxSize, 1, right, 1 + qm::kSwatchCornerBoxSize};
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(qm::WxFromRect(box));
    dc.SetPen(*wxBLACK_PEN);
    const int midY = (box.top + box.bottom) / 2 - 1;
    const int midX = (box.left + box.right) / 2 - 1;
    if (HasControlStyle(qm::kSwatchStyleTransparentBox)) {
        dc.DrawLine(box.left, box.top, box.right, box.bottom);
        // DrawLine leaves out its end point, so the falling diagonal starts one pixel inside the
        // right edge and ends one pixel beyond the left one.
        dc.DrawLine(box.right - 1, box.top, box.left - 1, box.bottom);
    } else if (HasFile()) {
        // The sign shows what a click will do: a minus removes the file, and the extra stroke
        // makes it a plus that restores a cleared one.
        dc.DrawLine(box.left + 3, midY, box.right - 3, midY);
        if (m_cleared)
            dc.DrawLine(midX, box.top + 3, midX, box.bottom - 3);
    }
    qm::DrawEdge(dc, box, !m_cornerPressed);
}

void CColorIconCtrl::changed()
{
    // Rendering comes before the refresh because painting shows m_preview as it stands.
    renderPreview();
    Refresh(false);
    updateTip();
}

void CColorIconCtrl::NotifyParentOfMaterial()
{
    // The record lives on the stack, so a receiver may use the payload pointer during the
    // notification but must copy what it wants to keep.
    qm::MaterialRecord record;
    qm::MaterialRecordFor(ReportedMaterial(), record);
    Sink().Notify(NTF_MATERIAL, record.Bytes(), &record);
}

void CColorIconCtrl::OnLeftDown(wxMouseEvent& event)
{
    // A press in the corner just arms the box and OnLeftUp does the work; a press anywhere else
    // opens the editor at once.
    if (HitCorner(event.GetPosition())) {
        m_cornerPressed = true;
        Refresh(false);
        return;
    }
    ShowEditor();
}

void CColorIconCtrl::OnLeftUp(wxMouseEvent& event)
{
    // Releases that follow a press outside the corner are ignored. An armed press released away
    // from the corner is cancelled with a repaint.
    if (!m_cornerPressed)
        return;
    m_cornerPressed = false;
    if (!HitCorner(event.GetPosition())) {
        Refresh(false);
        return;
    }
    if (HasControlStyle(qm::kSwatchStyleTransparentBox)) {
        // Unlike clearing a file, this replaces m_material, so the former fill cannot be switched
        // back on.
        CMaterial empty;
        empty.m_kind = kMaterialColor;
        empty.m_color = 0;
        m_material = empty;
        changed();
        NotifyParentOfMaterial();
    } else if (HasFile()) {
        m_cleared = m_cleared ? 0 : 1;
        changed();
        NotifyParentOfMaterial();
    } else {
        Refresh(false);
    }
}

void CColorIconCtrl::OnRightDown(wxMouseEvent& event)
{
    const long style = GetControlStyle();
    // Colour swatches ignore the right button. File styles toggle m_cleared, other image swatches
    // open the attribute dialog, and a swatch without the image style does so when it currently
    // holds an image.
    if (!(style & qm::kSwatchStyleColor)) {
        if (style & qm::kSwatchStyleImage) {
            if (m_material.m_extraPart && qm::SwatchIsFileStyle(style)) {
                // Only a file that is there (or a texture kind that the
                // loader finds by name) can be switched off and on.
                if (HasFile() ||
                    (style & (qm::kSwatchStyleGreyTexture | qm::kSwatchStyleBrushTexture | qm::kSwatchStylePattern))) {
                    m_cleared = m_cleared ? 0 : 1;
                    changed();
                    NotifyParentOfMaterial();
                }
            } else if (m_material.m_extraPart) {
                EditImageAttributes();
            }
        } else if (m_material.m_kind == kMaterialImage && m_material.m_extraPart) {
            EditImageAttributes();
        }
    }
    event.Skip();
}

void CColorIconCtrl::ShowEditor()
{
    const long style = GetControlStyle();
    // The order of the tests decides when bits are combined: with 0x10 and 0x8 both set the popup
    // picker opens, while 0x8 alone does nothing.
    if (style & qm::kSwatchStylePopupPicker) {
        if (CColorAndTextureDlg* window = GetColorAndTextureDlg())
            window->ShowColorPicker(*this, m_material.m_color);
        return;
    }
    if (style & qm::kSwatchStyleColor)
        return;
    if (style & qm::kSwatchStyleImage) {
        // The chooser runs its own event loop, during which the swatch may be destroyed; the weak
        // reference then becomes null and the member call below is skipped.
        wxWeakRef<CColorIconCtrl> self(this);
        ChooseSwatchImage(this, qm::SwatchIsFileStyle(style));
        // The dialog is told whether a file was chosen or not.
        if (self)
            NotifyParentOfMaterial();
        return;
    }
    CColorAndTextureDlg* window = GetColorAndTextureDlg();
    if (!window)
        return;
    // Target and position are set before Show, so the window appears already attached and in
    // place.
    window->SetTarget(this);
    placeBeside(*window, *this, kColorWindowGap);
    window->Show();
    window->Raise();
}

void CColorIconCtrl::EditTextureEffect()
{
    // OnEffectRecord overwrites m_material.m_effect while the dialog runs, so the former effect is
    // copied first for Cancel.
    const CTextureEffectHolder saved = m_material.m_effect;
    wxWeakRef<CColorIconCtrl> self(this);
    int result = wxID_CANCEL;
    CTextureEffectHolder chosen;
    {
        CTextureEffectDlg dialog(this);
        dialog.SetOwner(this);
        dialog.SetEffect(saved);
        placeBeside(dialog, *this, kEditorGap);
        result = dialog.ShowModal();
        chosen = dialog.GetEffect();
    }
    if (!self)
        return;
    // Cancel also goes on to notify: the owner was told of the live edits and has to learn that
    // the old effect is back.
    m_material.m_effect = result == wxID_OK ? chosen : saved;
    changed();
    qm::MaterialRecord record;
    qm::MaterialRecordFor(ReportedMaterial(), record);
    // The record's kind: what an effect edit reports.
    Sink().Notify(NTF_MATERIAL, qm::RecordOf({static_cast<uint32_t>(m_material.m_kind)}), &record);
}

void CColorIconCtrl::EditImageAttributes()
{
    CImageAttributeDlg dialog(this);
    dialog.SetSwatch(this);
    placeBeside(dialog, *this, kEditorGap);
    dialog.ShowModal();
}

void CColorIconCtrl::OnEffectButton(wxCommandEvent& /*event*/)
{
    EditTextureEffect();
}

void CColorIconCtrl::OnMaterialMessage(qm::ControlMessageEvent& event)
{
    auto* material = event.GetLParamPtr<CMaterial>();
    if (material) {
        // wParam 1 writes the caller's material into the swatch; other values read the reported
        // material into the caller's object. Writing sends no NTF_MATERIAL, so a dialog that sets
        // the swatch does not get its own change back.
        if (event.GetWParam() == 1) {
            SetMaterial(*material);
            if (CColorAndTextureDlg* window = GetColorAndTextureDlg())
                if (window->GetTarget() == this)
                    window->RefreshFromTarget();
        } else {
            *material = ReportedMaterial();
        }
    }
    event.SetResult(1);
}

void CColorIconCtrl::OnDropMessage(qm::ControlMessageEvent& event)
{
    const auto* dropped = event.GetLParamPtr<CMaterial>();
    const long style = GetControlStyle();
    // wParam 1 merely asks whether a drop would be taken and answers 1 for yes, 2 for no; other
    // values perform the drop and answer 1 when taken, 0 when refused.
    if (!dropped || !qm::SwatchAcceptsDrop(style, dropped->m_kind)) {
        event.SetResult(event.GetWParam() == 1 ? 2 : 0);
        return;
    }
    if (event.GetWParam() == 1) {
        // Only another window's drag can drop here.
        wxWindow* capture = wxWindow::GetCapture();
        event.SetResult(!capture || capture == this ? 2 : 1);
        return;
    }
    CMaterial copy = *dropped;
    // The swatch keeps its own image adjustments.
    if (m_material.m_kind == kMaterialImage && m_material.ImagePart() && copy.ImagePart())
        copy.ImagePart()->m_adjustment = m_material.ImagePart()->m_adjustment;
    // Notifying the owner can lead to the swatch being destroyed, so it is checked before the
    // editor opens; after that just the event is touched.
    wxWeakRef<CColorIconCtrl> self(this);
    SetMaterial(copy);
    NotifyParentOfMaterial();
    if (self)
        ShowEditor();
    event.SetResult(1);
}

void CColorIconCtrl::OnColorRecord(qm::ControlNotifyEvent& event)
{
    m_material.m_color = event.RecordU32(0);
    changed();
    // Live changes are passed on under this swatch's id; a broadcast stops here, so it is shown
    // but not reported.
    if (event.GetCode() == NTF_COLOR_CHANGING)
        qm::SendNotifyRecord(Sink().GetTarget(), event.GetFromWindow(), GetId(), NTF_COLOR_CHANGING, event.GetRecord(),
                             event.GetPayload());
}

void CColorIconCtrl::OnMaterialRecord(qm::ControlNotifyEvent& event)
{
    const qm::MaterialRecord* record = qm::MaterialRecordOf(event);
    if (!record || !qm::SwatchTakesRecord(GetControlStyle(), m_material.m_kind, record->subKind))
        return;
    qm::ApplyRecordToSwatch(m_material, *record);
    // The same steps as changed(), except that the incoming event is forwarded between rendering
    // and repainting.
    renderPreview();
    Sink().Forward(event);
    Refresh(false);
    updateTip();
}

void CColorIconCtrl::OnEffectRecord(qm::ControlNotifyEvent& event)
{
    // The cast relies on senders of NTF_EFFECT passing a CTextureEffectHolder or null. With null
    // the effect stays, but the preview is still rendered and the owner notified.
    if (const auto* effect = static_cast<const CTextureEffectHolder*>(event.GetPayload()))
        m_material.m_effect = *effect;
    changed();
    qm::MaterialRecord record;
    qm::MaterialRecordFor(ReportedMaterial(), record);
    Sink().Notify(NTF_MATERIAL, qm::RecordOf({static_cast<uint32_t>(m_material.m_kind)}), &record);
}
