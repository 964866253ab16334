/*
 * Runs the window that edits the decoration set of the scene's selected object. m_editor tracks
 * the selection and makes the edits; the window shows its state as a list, a page for the selected
 * decoration and a page for its border. Scene notices come in through m_view to OnSceneChanged,
 * button and menu ids through RunCommand. The list and set commands call follow() first, so that
 * they act on the object selected now. Pages keep raw pointers into the set, so a change of set or
 * selection must be followed by showPages(). Create has to succeed before the other methods run,
 * since they use its controls without checks.
 */
#include "ui/decoration/decoration_dlg_wx.h"

#include "render/decorations/decoration_set.h"
#include "render/shading/effect_params.h"
#include "platform/command_ids_wx.h"
#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/scene_view_wx.h"
#include "tools/attribute_dlg_wx.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/button_grid_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/decoration/border_pages_wx.h"
#include "ui/decoration/decor_pages_wx.h"
#include "ui/decoration/decoration_ids.h"
#include "ui/favourite/favorate_style_dlg_wx.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>
#include <array>
#include <span>

namespace {

// Layout in pixels: the list and the set's controls on the left, the
// decoration page and the border page on the right, the favourite library
// below the separator.
constexpr int kMargin = 6;
constexpr int kListWidth = 150;
constexpr int kListHeight = 112;
constexpr int kLeftWidth = 200;
constexpr int kSwatchWidth = 40;
constexpr int kSwatchHeight = 20;
constexpr int kLabelWidth = 84;
constexpr int kSliderHeight = 34;
constexpr int kRowHeight = 24;
// 6 + 200 + 8 = 214, the left edge of the right column.
constexpr int kPageLeft = kMargin + kLeftWidth + 8;
// The pages' group boxes are at least this wide, wider where a page's
// labels need more room in the window's font.
constexpr int kPageWidth = 256;
// What a group box takes from its page's width (boxClient).
constexpr int kBoxBorders = 8;
// The drop-down lists beside "Border" and "Anti-Alias": at least this far
// from their labels' left and this wide.
constexpr int kChoiceOffset = 60;
constexpr int kChoiceWidth = 140;
constexpr int kLabelGap = 4;
// Heights of the pages alone. buildControls adds the caption and 4 pixels to get the box, and
// boxClient takes the same amount off again.
constexpr int kDecoratePageHeight = 134;
constexpr int kBorderPageHeight = 112;
constexpr int kBoxCaption = 18;
// The right column sets this height: its last row starts at 338, and the separator stands 4 pixels
// above the limit, at 382.
constexpr int kUpperHeight = 386;
constexpr int kFavouritesHeight = 230;

// The client rectangle of a group box (below its caption).
wxRect boxClient(const wxStaticBox* box)
{
    // A decoration box at (214, 6) sized 256 x 156 gives (218, 24) sized 248 x 134, so the page
    // gets exactly kDecoratePageHeight. The 8 taken from the width must stay equal to kBoxBorders.
    const wxRect r = box->GetRect();
    return wxRect(r.x + 4, r.y + kBoxCaption, r.width - 8, r.height - kBoxCaption - 4);
}

// The page is moved into the place and shown; a page still pending
// deletion is hidden and edits nothing.
void place(wxWindow* page, const wxStaticBox* box)
{
    // The box's rectangle is relative to the window, which is also the page's parent, so it serves
    // as the page's position unchanged.
    page->SetSize(boxClient(box));
    page->Show();
}

} // namespace

CDecorationDlg::CDecorationDlg(CScene* scene) : m_editor(scene)
{
    m_editor.SetOnEdited([this] { NotifyEdited(); });
}

CDecorationDlg::~CDecorationDlg()
{
    // The pages go with the window (their destructors let go of the style
    // editors and the brush library).
    m_page = nullptr;
    // Only the pointers are cleared: the pages are child windows, which wx deletes after this
    // body, so deleting them here would free them twice.
    m_borderPage = nullptr;
    m_editor.Detach();
}

// Returns false as soon as the dialog, its controls or the favourite library can't be made; the
// events are then not bound and the scene is not followed. The sink is the window that hears of
// edits.
bool CDecorationDlg::Create(wxWindow* parent, wxWindow* sink, const std::string& libraryPath)
{
    if (!wxDialog::Create(parent, qm::kDecorationDlgTemplate, qm::kDecorationDlgCaption, wxDefaultPosition,
                          wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX))
        return false;
    m_sink = sink;
    SetBackgroundColour(qm::ControlFaceColour());
    // Measured after the dialog exists, because the page widths depend on its font. If the widest
    // page needs 270, the box becomes 278 and boxClient hands back 270; the minimum of 256 leaves
    // a page 248.
    m_pageWidth = std::max(kPageWidth, std::max(qm::DecorPagesWidth(*this), qm::BorderPagesWidth(*this)) + kBoxBorders);
    SetClientSize(kPageLeft + m_pageWidth + kMargin, kUpperHeight + kFavouritesHeight);
    if (!buildControls())
        return false;

    m_favourites = new CFavorateStyleDlg;
    if (!m_favourites->Create(this, m_editor.GetScene(), libraryPath))
        return false;
    placeFavourites();

    // Bound without an id, so button events rising from child windows arrive here too; RunCommand
    // has to ignore ids it doesn't know.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { RunCommand(e.GetId()); });
    // OpenKindMenu gives its items ids made by toolkitMenuId, so they are turned back into command
    // ids here. Button ids need no such step.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunCommand(qm::programCommandId(e.GetId())); });
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { SelectLine(e.GetSelection()); }, qm::kIdDecorationList);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { ApplyBorderStyle(e.GetSelection()); }, qm::kIdBorderStyle);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { ApplyAntiAlias(e.GetSelection()); }, qm::kIdAntiAlias);
    Bind(qm::NotifyEvent(qm::kNotifyBorderChanged), &CDecorationDlg::OnBorderChanged, this);
    Bind(qm::NotifyEvent(NTF_SLIDER_END), &CDecorationDlg::OnSetControl, this);
    Bind(qm::NotifyEvent(NTF_MATERIAL), &CDecorationDlg::OnSetControl, this);
    Bind(wxEVT_CLOSE_WINDOW, &CDecorationDlg::OnClose, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        // Covers each way of showing the window. The flag is cleared in Toggle and OnClose, not
        // here when the window hides.
        if (e.IsShown())
            m_view.SetPlacementVisible(1);
        storePlacement();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
        e.Skip();
        storePlacement();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        placeFavourites();
        storePlacement();
    });

    // Codes and callback are set before Attach, and all of it after the controls exist, because
    // the callback fills them. The direct call then shows the current selection without waiting
    // for a first notice.
    m_view.m_codes = {qm::kNotifyUnused, qm::kNotifyObjects};
    m_view.SetRefreshCallback([this] { OnSceneChanged(); });
    m_view.Attach(m_editor.GetScene());
    OnSceneChanged();
    return true;
}

// Places everything at fixed positions in two independent columns. On the left y runs 150, 174,
// 198, 234, 258 below the list and buttons; on the right the tops are 6, 168, 198 and 338.
bool CDecorationDlg::buildControls()
{
    m_list = new wxListBox(this, qm::kIdDecorationList, wxPoint(kMargin, kMargin), wxSize(kListWidth, kListHeight));

    // The order matters: enableControls treats button 0 as Add and buttons 1 to 3 as list edits,
    // and OpenKindMenu opens beside button 0.
    static const std::array<CButtonGridItem, 4> kItems = {{
        {"Zarez_Add", qm::kCmdDecorationAdd, "Add Decoration"},
        {"Zarez_Delete", qm::kCmdDecorationDelete, "Delete Decoration"},
        {"Zarez_MoveFront", qm::kCmdDecorationMoveFront, "Move Decoration Front"},
        {"Zarez_MoveBack", qm::kCmdDecorationMoveBack, "Move Decoration Back"},
    }};
    m_grid = new CButtonGridCtrl;
    m_grid->SetItems(kItems.data(), static_cast<int>(kItems.size()), qm::kDecorationGridCell,
                     qm::kDecorationGridColumns);
    if (!m_grid->Create(this, qm::kIdDecorationGrid, wxRect(kMargin, kMargin + kListHeight + 4, 84, 22)))
        return false;

    int y = kMargin + kListHeight + 32;
    auto label = [this](const char* text, int top) {
        new wxStaticText(this, wxID_ANY, text, wxPoint(kMargin, top + 3));
    };
    auto swatch = [this](int id, long style, int top) {
        auto* s = new CColorIconCtrl;
        s->Create(this, id, wxRect(kMargin + kLabelWidth, top, kSwatchWidth, kSwatchHeight), style);
        return s;
    };
    auto slider = [this](int id, long style, int top) {
        auto* s = new CSliderCtrlBar;
        s->Create(this, id, wxRect(kMargin, top, kLeftWidth - 4, kSliderHeight), style, qm::kTransparencyText);
        // Slider positions are 0 to 100; exchangeSet converts them to and from the stored degree.
        s->SetRange(0, 100);
        return s;
    };
    label(qm::kBackgroundText, y);
    m_background = swatch(qm::kIdBackground, qm::kBackgroundSwatchStyle, y);
    y += kRowHeight;
    label(qm::kMaskText, y);
    m_mask = swatch(qm::kIdMaskTexture, qm::kMaskSwatchStyle, y);
    y += kRowHeight;
    m_maskDegree = slider(qm::kIdMaskDegree, qm::kMaskSliderStyle, y);
    y += kSliderHeight + 2;
    label(qm::kTextureText, y);
    m_texture = swatch(qm::kIdMaterialTexture, qm::kTextureSwatchStyle, y);
    y += kRowHeight;
    m_textureDegree = slider(qm::kIdMaterialDegree, qm::kTextureSliderStyle, y);

    int right = kMargin;
    m_decoratePlace =
        new wxStaticBox(this, qm::kIdDecorationPagePlace, qm::kDecorateGroupText, wxPoint(kPageLeft, right),
                        wxSize(m_pageWidth, kDecoratePageHeight + kBoxCaption + 4));
    right += kDecoratePageHeight + kBoxCaption + 10;
    // The two drop-down lists stand after the wider of their labels.
    const int choiceLeft = kPageLeft + std::max({kChoiceOffset, GetTextExtent(qm::kBorderGroupText).x + kLabelGap,
                                                 GetTextExtent(qm::kAntiAliasText).x + kLabelGap});
    // A line's index is the value itself: the border style in one list, the edge flag in the
    // other. Reordering the texts would change what gets stored.
    auto choice = [this, choiceLeft](int id, std::span<const char* const> texts, int top) {
        auto* list = new wxChoice(this, id, wxPoint(choiceLeft, top), wxSize(kChoiceWidth, -1));
        for (const char* text : texts)
            list->Append(text);
        // Its longest line shows whole.
        list->SetSize(std::max(kChoiceWidth, list->GetBestSize().x), -1);
        return list;
    };
    new wxStaticText(this, wxID_ANY, qm::kBorderGroupText, wxPoint(kPageLeft, right + 3));
    m_borderStyle = choice(qm::kIdBorderStyle, qm::kBorderStyleTexts, right);
    // A starting line is needed because showPages leaves this list alone while no decoration is
    // selected.
    m_borderStyle->SetSelection(0);
    right += 30;
    m_borderPlace = new wxStaticBox(this, qm::kIdBorderPagePlace, qm::kBorderGroupText, wxPoint(kPageLeft, right),
                                    wxSize(m_pageWidth, kBorderPageHeight + kBoxCaption + 4));
    right += kBorderPageHeight + kBoxCaption + 10;
    new wxStaticText(this, wxID_ANY, qm::kAntiAliasText, wxPoint(kPageLeft, right + 3));
    m_antiAlias = choice(qm::kIdAntiAlias, qm::kAntiAliasTexts, right);

    m_separator = new wxStaticLine(this, qm::kIdSeparator, wxPoint(kMargin, kUpperHeight - 4),
                                   wxSize(GetClientSize().x - 2 * kMargin, 2));
    return true;
}

// Fills the space under the separator, again after each resize. With the line at 382 and 2 high,
// GetBottom is 383 and the top 385, leaving 231 of the 616 client pixels. A window too short gives
// height 0 instead of a negative one.
void CDecorationDlg::placeFavourites()
{
    if (!m_favourites || !m_separator)
        return;
    const wxRect line = m_separator->GetRect();
    const int top = line.GetBottom() + 2;
    m_favourites->SetSize(line.x, top, line.width, std::max(0, GetClientSize().y - top));
    m_favourites->Show();
}

void CDecorationDlg::storePlacement()
{
    qm::WxPlacementWindow placement(*this);
    m_view.StoreWindowRect(placement);
}

// The event is not skipped, so the dialog's default close handling doesn't run. The flag is
// cleared before Hide, so it is already 0 when the show event stores the placement.
void CDecorationDlg::OnClose(wxCloseEvent&)
{
    // The close box hides the window; it lives as long as the program.
    m_view.SetPlacementVisible(0);
    Hide();
}

void CDecorationDlg::Toggle()
{
    if (IsShown()) {
        m_view.SetPlacementVisible(0);
        Hide();
    } else {
        Show();
        Raise();
    }
}

// --- following the scene ------------------------------------------------------

void CDecorationDlg::OnSceneChanged()
{
    // follow() rebuilds the list and pages only when the editor reports a change. The two calls
    // after it run regardless, because the same set may have got new values or rights from
    // elsewhere.
    follow();
    enableControls();
    exchangeSet(false);
}

// Brings the whole window over to the editor's new target and returns true, or leaves it alone and
// returns false. It may retire either page, so a page pointer taken before the call can be out of
// use after it.
bool CDecorationDlg::follow()
{
    if (!m_editor.FollowSelection())
        return false;
    showList();
    showPages();
    enableControls();
    exchangeSet(false);
    return true;
}

// For code that must know whether its page survived, for instance after a modal dialog. The page
// is only compared, not dereferenced, so a pointer to a page already deleted may be passed; null
// gives false.
bool CDecorationDlg::StillShows(const wxWindow* page)
{
    follow();
    return page && (page == m_page || page == m_borderPage);
}

void CDecorationDlg::showList()
{
    m_list->Freeze();
    m_list->Clear();
    for (const std::string& line : m_editor.Lines())
        m_list->Append(wxString::FromUTF8(line));
    // A negative selection means no line is marked. Setting it from code sends no wxEVT_LISTBOX,
    // so SelectLine is not entered from here.
    if (m_editor.GetSelection() >= 0)
        m_list->SetSelection(m_editor.GetSelection());
    m_list->Thaw();
}

// Deletion is put off because the call can come from inside the page's own event handler, by way
// of StillShows and follow(). Until wx deletes it the page can still receive events, hence Retire
// first, which makes it drop its pointers.
void CDecorationDlg::retirePage()
{
    if (!m_page)
        return;
    m_page->Retire();
    wxTheApp->ScheduleForDestruction(m_page);
    m_page = nullptr;
}

void CDecorationDlg::retireBorderPage()
{
    if (!m_borderPage)
        return;
    m_borderPage->Retire();
    wxTheApp->ScheduleForDestruction(m_borderPage);
    m_borderPage = nullptr;
}

// Matches both pages to the selected decoration. The decoration page is kept while the kind stays
// the same; the border page is made anew on each call with a set attached. With nothing selected
// both are retired.
void CDecorationDlg::showPages()
{
    CDecoration* decoration = m_editor.Selected();
    if (!decoration) {
        retirePage();
        retireBorderPage();
        return;
    }
    if (m_page && m_page->GetKind() != decoration->GetKind())
        retirePage();
    if (!m_page) {
        CDecorPage* page = qm::CreateDecorPage(decoration->GetKind());
        if (page && page->Create(this)) {
            m_page = page;
            place(m_page, m_decoratePlace);
        } else if (page) {
            page->Destroy();
        }
    }
    if (m_page) {
        // Done for a kept page as well, since its old pointers may belong to a decoration or set
        // that has been replaced.
        m_page->SetDecoration(decoration);
        m_page->SetSet(m_editor.AttachedSet());
    }
    const int style = decoration->EffectKind();
    m_borderStyle->SetSelection(style >= 0 && style < qm::kBorderStyleCount ? style : 0);
    makeBorderPage(m_borderStyle->GetSelection());
    if (m_borderPage)
        m_borderPage->SetParams(decoration->m_effect.get());
}

// Leaves m_borderPage null when the style has no page or Create fails, so callers must check it.
// The new page is not given the decoration's effect here; showPages does that.
void CDecorationDlg::makeBorderPage(int style)
{
    if (!m_editor.AttachedSet())
        return;
    retireBorderPage();
    CBorderPage* page = qm::CreateBorderPage(style);
    if (page && page->Create(this)) {
        m_borderPage = page;
        place(m_borderPage, m_borderPlace);
    } else if (page) {
        page->Destroy();
    }
}

// Add and the set's controls depend on CanAdd, the other three buttons on CanEditList. The border
// style needs a selected decoration besides, because it belongs to that one and not to the set.
void CDecorationDlg::enableControls()
{
    const bool setControls = m_editor.CanAdd();
    const bool listEdits = m_editor.CanEditList();
    if (CBmpBtnClass* add = m_grid->GetButton(0))
        add->Enable(setControls);
    for (int i = 1; i < 4; ++i)
        if (CBmpBtnClass* button = m_grid->GetButton(i))
            button->Enable(listEdits);
    m_borderStyle->Enable(setControls && m_editor.Selected());
    for (wxWindow* w : {static_cast<wxWindow*>(m_background), static_cast<wxWindow*>(m_mask),
                        static_cast<wxWindow*>(m_texture), static_cast<wxWindow*>(m_maskDegree),
                        static_cast<wxWindow*>(m_textureDegree), static_cast<wxWindow*>(m_antiAlias)})
        w->Enable(setControls);
}

// Moves the set's own values into the controls, or back when saving. Without a set it does nothing
// and the controls keep what they show. It opens no undo step; a saving caller has to.
void CDecorationDlg::exchangeSet(bool saving)
{
    CDecorationSet* set = m_editor.AttachedSet();
    if (!set)
        return;
    qm::DataExchange dx{this, saving};
    DDX_ColorIconMaterial(dx, qm::kIdBackground, set->GetMaterial());
    int flag = set->GetEdgeFlag();
    if (saving)
        flag = m_antiAlias->GetSelection();
    else
        m_antiAlias->SetSelection(flag >= 0 && flag < qm::kAntiAliasCount ? flag : wxNOT_FOUND);
    // When loading this writes back the value just read, so a flag outside the list, shown as no
    // selection, is still kept.
    set->SetEdgeFlag(flag);
    // The pairs hold pointers to the set's own texture references, so the assignments below change
    // the set and not a copy.
    for (auto [slider, ref] : {std::pair{m_maskDegree, &set->GetMaskTexture()},
                               std::pair{m_textureDegree, &set->GetMaterialTexture()}}) {
        if (saving)
            ref->m_contrast = qm::SliderToDegree(slider->GetPos());
        else
            slider->SetPos(qm::DegreeToSlider(ref->m_contrast));
    }
    for (auto [swatch, ref] : {std::pair{m_mask, &set->GetMaskTexture()},
                               std::pair{m_texture, &set->GetMaterialTexture()}}) {
        if (saving) {
            std::string path;
            if (!swatch->ReportedMaterial().GetImagePath(path))
                path.clear();
            // A swatch whose material has no image path clears the stored one, which is how a
            // texture is removed.
            ref->m_path = path;
        } else {
            swatch->SetImageFile(ref->m_path);
        }
    }
}

// --- reports ------------------------------------------------------------------

void CDecorationDlg::NotifyEdited()
{
    // With a sink the redraw is left to it; the object is invalidated from here only when there is
    // none.
    if (wxWindow* sink = m_sink.get())
        qm::SendNotify(sink, this, GetId(), qm::kNotifyDecorationEdited);
    else if (CGraphObject* object = m_editor.SelectedObject())
        object->Invalidate(1);
}

// Unlike NotifyEdited, redraws the object itself in every case and calls the attribute window
// directly. A sink of another type, or none, makes the cast null and is passed over.
void CDecorationDlg::ObjectEdited()
{
    CGraphObject* object = m_editor.SelectedObject();
    if (!object)
        return;
    object->Invalidate(1);
    if (auto* sink = dynamic_cast<CAttributeDlg*>(m_sink.get()))
        sink->OnObjectEdited(qm::kDecorationEditedCode);
}

// --- commands -----------------------------------------------------------------

void CDecorationDlg::RunCommand(int id)
{
    switch (id) {
    case qm::kCmdDecorationAdd:
        OpenKindMenu();
        return;
    case qm::kCmdDecorationDelete:
        DeleteDecoration();
        return;
    case qm::kCmdDecorationMoveFront:
        MoveFront();
        return;
    case qm::kCmdDecorationMoveBack:
        MoveBack();
        return;
    default:
        // Other ids are kind commands from the menu; a negative kind means the id is none of them
        // and is ignored.
        if (const int kind = qm::DecorationKindOfCommand(id); kind >= 0)
            AddDecoration(kind);
    }
}

void CDecorationDlg::OpenKindMenu()
{
    follow();
    if (!m_editor.CanAdd())
        return;
    wxMenu menu;
    for (const qm::DecorationKindItem& item : qm::kDecorationKindMenuItems)
        menu.Append(qm::toolkitMenuId(item.command), item.text);
    // The button's rectangle is relative to the grid, so the grid's position is added to get
    // window coordinates, 5 pixels right of the button.
    const wxRect button = m_grid->GetButton(0) ? m_grid->GetButton(0)->GetRect() : m_grid->GetRect();
    const wxPoint at = m_grid->GetPosition() + wxPoint(button.GetRight() + 5, button.GetTop());
    PopupMenu(&menu, at);
}

void CDecorationDlg::AddDecoration(int kind)
{
    follow();
    if (m_editor.Add(kind)) {
        showList();
        showPages();
    }
    enableControls();
}

// The last decoration is not deleted; the user gets a message, through m_message if one is set.
// After a deletion showPages must run at once, as the page still points to the deleted decoration.
void CDecorationDlg::DeleteDecoration()
{
    follow();
    switch (m_editor.Delete()) {
    case qm::DecorationEditor::DeleteResult::LastOne:
        if (m_message)
            m_message(qm::kLastDecorationText);
        else
            wxMessageBox(qm::kLastDecorationText, qm::kDecorationDlgCaption, wxOK | wxICON_EXCLAMATION, this);
        break;
    case qm::DecorationEditor::DeleteResult::Deleted:
        showList();
        showPages();
        break;
    case qm::DecorationEditor::DeleteResult::Nothing:
        break;
    }
    enableControls();
}

void CDecorationDlg::MoveFront()
{
    follow();
    if (m_editor.MoveFront()) {
        showList();
        showPages();
    }
}

void CDecorationDlg::MoveBack()
{
    follow();
    if (m_editor.MoveBack()) {
        showList();
        showPages();
    }
}

// The list box has already marked the line, so only the pages and buttons are brought up to date.
void CDecorationDlg::SelectLine(int line)
{
    follow();
    if (!m_editor.AttachedSet())
        return;
    m_editor.Select(line);
    showPages();
    enableControls();
}

void CDecorationDlg::ApplyBorderStyle(int style)
{
    follow();
    if (!m_editor.CanAdd() || !m_editor.Selected())
        return;
    // The page comes first because its own parameters become the decoration's new effect; without
    // a page the editor gets null.
    makeBorderPage(style);
    m_editor.ApplyBorderStyle(style, m_borderPage ? m_borderPage->GetParams() : nullptr);
}

void CDecorationDlg::ApplyAntiAlias(int mode)
{
    follow();
    // One undo step like every other edit of the set: without it an undo of
    // the edit before took the mode back too, and its redo lost it.
    if (!m_editor.SetAntiAlias(mode))
        return;
    if (CScene* scene = m_editor.GetScene())
        scene->NotifyViews(nullptr, qm::kNotifyObjects);
}

// Saves all the set's controls, whichever one reported. If the selection has moved, follow() first
// reloads the controls, so the former object's values are not written into the new one.
void CDecorationDlg::ApplySetControls()
{
    follow();
    if (!m_editor.CanAdd())
        return;
    // Held in a named variable so that it spans both the write and the report; a temporary would
    // end on this line.
    qm::UndoStep step = m_editor.ObjectStep();
    exchangeSet(true);
    NotifyEdited();
}

void CDecorationDlg::OnSetControl(qm::ControlNotifyEvent&)
{
    ApplySetControls();
}

void CDecorationDlg::OnBorderChanged(qm::ControlNotifyEvent& event)
{
    const auto* record = static_cast<const CEffectParams*>(event.GetPayload());
    // A retired border page lives until wx deletes it and can still report; comparing the sender
    // keeps its record from replacing the current effect.
    if (!record || event.GetFromWindow() != m_borderPage)
        return;
    m_editor.ReplaceEffect(*record);
}
