#include "ui/color/color_icon_ctrl_wx.h"

#include "ui/color/color_and_texture_dlg_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/color/color_paint_wx.h"
#include "ui/color/swatch_model.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/dcmemory.h>
#include <wx/tooltip.h>
#include <wx/weakref.h>

#include <sys/stat.h>

namespace {

bool fileExists(const std::string& path)
{
    struct stat st
    {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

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
    Bind(wxEVT_LEFT_DOWN, &CColorIconCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CColorIconCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CColorIconCtrl::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CColorIconCtrl::OnRightDown, this);
    Bind(wxEVT_MOTION, &CColorIconCtrl::OnMotion, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        // A swatch whose size changes needs a new preview.
        m_preview.clear();
        Refresh(false);
        e.Skip();
    });
    Bind(qm::ControlMessage(WM_SWATCH_MATERIAL), &CColorIconCtrl::OnMaterialMessage, this);
    Bind(qm::ControlMessage(WM_SWATCH_DROP), &CColorIconCtrl::OnDropMessage, this);
    Bind(qm::NotifyEvent(NTF_COLOR_BROADCAST), &CColorIconCtrl::OnColorRecord, this);
    Bind(qm::NotifyEvent(NTF_COLOR_CHANGING), &CColorIconCtrl::OnColorRecord, this);
    Bind(qm::NotifyEvent(NTF_MATERIAL), &CColorIconCtrl::OnMaterialRecord, this);
    Bind(qm::NotifyEvent(NTF_EFFECT), &CColorIconCtrl::OnEffectRecord, this);
    updateTip();
    return true;
}

void CColorIconCtrl::SetMaterial(const CMaterial& material)
{
    if (&material != &m_material)
        m_material = material;
    m_preview.clear();
    Refresh(false);
    updateTip();
}

CMaterial CColorIconCtrl::ReportedMaterial() const
{
    if (!m_cleared)
        return m_material;
    CMaterial empty;
    empty.m_kind = kMaterialColor;
    empty.m_color = 0;
    return empty;
}

void CColorIconCtrl::SetImageFile(const std::string& path)
{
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
    m_textureScale = scale;
    m_textureDegree = degree;
    m_invertOff = invertOff;
    m_preview.clear();
    Refresh(false);
}

bool CColorIconCtrl::IsRemovable() const
{
    return qm::SwatchIsRemovable(GetControlStyle());
}

bool CColorIconCtrl::HasFile() const
{
    std::string path;
    return IsRemovable() && m_material.GetImagePath(path) && fileExists(path);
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
    if (HasControlStyle(qm::kSwatchStyleTransparentBox))
        return qm::kSwatchTransparentTip;
    if (HasFile())
        return m_cleared ? qm::kSwatchRestoreFileTip : qm::kSwatchRemoveFileTip;
    return GetTipText();
}

void CColorIconCtrl::updateTip()
{
    const wxString tip = wxString::FromUTF8(GetTipText());
    if (GetToolTipText() != tip)
        SetToolTip(tip);
}

void CColorIconCtrl::OnMotion(wxMouseEvent& event)
{
    if (qm::SwatchHasCornerBox(GetControlStyle())) {
        const wxString tip = wxString::FromUTF8(GetTipTextAt(event.GetPosition()));
        if (GetToolTipText() != tip)
            SetToolTip(tip);
    }
    event.Skip();
}

const std::vector<uint32_t>& CColorIconCtrl::Preview()
{
    const wxSize size = GetClientSize();
    if (m_preview.empty() || size != m_previewSize) {
        m_previewSize = size;
        m_preview = qm::RenderSwatchPreview(m_material, GetControlStyle(), m_cleared != 0, size.x, size.y);
    }
    return m_preview;
}

void CColorIconCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    const wxBitmap picture = qm::OpaqueBitmapFromPixels(Preview(), size.x, size.y);
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0);
    const qm::Rect client{0, 0, size.x, size.y};
    qm::Draw3dRect(dc, client, wxColour(0x98, 0x98, 0x98), *wxWHITE);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);
    if (!qm::SwatchHasCornerBox(GetControlStyle()))
        return;
    const int right = size.x - 1;
    const qm::Rect box{right - qm::kSwatchCornerBoxSize, 1, right, 1 + qm::kSwatchCornerBoxSize};
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(qm::WxFromRect(box));
    dc.SetPen(*wxBLACK_PEN);
    const int midY = (box.top + box.bottom) / 2 - 1;
    const int midX = (box.left + box.right) / 2 - 1;
    if (HasControlStyle(qm::kSwatchStyleTransparentBox)) {
        dc.DrawLine(box.left, box.top, box.right, box.bottom);
        dc.DrawLine(box.right - 1, box.top, box.left - 1, box.bottom);
    } else if (HasFile()) {
        dc.DrawLine(box.left + 3, midY, box.right - 3, midY);
        if (m_cleared)
            dc.DrawLine(midX, box.top + 3, midX, box.bottom - 3);
    }
    qm::DrawEdge(dc, box, !m_cornerPressed);
}

void CColorIconCtrl::changed()
{
    m_preview.clear();
    Refresh(false);
    updateTip();
}

void CColorIconCtrl::notifyMaterial()
{
    qm::MaterialRecord record;
    qm::MaterialRecordFor(ReportedMaterial(), record);
    Sink().Notify(NTF_MATERIAL, record.Bytes(), &record);
}

void CColorIconCtrl::OnLeftDown(wxMouseEvent& event)
{
    if (HitCorner(event.GetPosition())) {
        m_cornerPressed = true;
        Refresh(false);
        return;
    }
    ShowEditor();
}

void CColorIconCtrl::OnLeftUp(wxMouseEvent& event)
{
    if (!m_cornerPressed)
        return;
    m_cornerPressed = false;
    if (!HitCorner(event.GetPosition())) {
        Refresh(false);
        return;
    }
    if (HasControlStyle(qm::kSwatchStyleTransparentBox)) {
        CMaterial empty;
        empty.m_kind = kMaterialColor;
        empty.m_color = 0;
        m_material = empty;
        changed();
        notifyMaterial();
    } else if (HasFile()) {
        m_cleared = m_cleared ? 0 : 1;
        changed();
        notifyMaterial();
    } else {
        Refresh(false);
    }
}

void CColorIconCtrl::OnRightDown(wxMouseEvent& event)
{
    // A file swatch's right button switches its file off and on; the image
    // attribute dialog of other image swatches is not part of this build.
    if (!HasControlStyle(qm::kSwatchStyleColor) && HasControlStyle(qm::kSwatchStyleImage) &&
        qm::SwatchIsFileStyle(GetControlStyle()) && m_material.m_extraPart) {
        m_cleared = m_cleared ? 0 : 1;
        changed();
        notifyMaterial();
    }
    event.Skip();
}

void CColorIconCtrl::ShowEditor()
{
    const long style = GetControlStyle();
    CColorAndTextureDlg* window = GetColorAndTextureDlg();
    if (!window)
        return;
    if (style & qm::kSwatchStylePopupPicker) {
        window->ShowColorPicker(*this, m_material.m_color);
        return;
    }
    // A colour swatch shows only; an image swatch's file chooser is not
    // part of this build.
    if (style & (qm::kSwatchStyleColor | qm::kSwatchStyleImage))
        return;
    window->SetTarget(this);
    const wxRect rect = GetScreenRect();
    window->Move(rect.GetRight() + 1, rect.GetTop());
    window->Show();
    window->Raise();
}

void CColorIconCtrl::OnMaterialMessage(qm::ControlMessageEvent& event)
{
    auto* material = event.GetLParamPtr<CMaterial>();
    if (material) {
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
    wxWeakRef<CColorIconCtrl> self(this);
    SetMaterial(copy);
    notifyMaterial();
    if (self)
        ShowEditor();
    event.SetResult(1);
}

void CColorIconCtrl::OnColorRecord(qm::ControlNotifyEvent& event)
{
    m_material.m_color = event.RecordU32(0);
    changed();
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
    m_preview.clear();
    Sink().Forward(event);
    Refresh(false);
    updateTip();
}

void CColorIconCtrl::OnEffectRecord(qm::ControlNotifyEvent& event)
{
    if (const auto* effect = static_cast<const CTextureEffectHolder*>(event.GetPayload()))
        m_material.m_effect = *effect;
    changed();
    notifyMaterial();
}
