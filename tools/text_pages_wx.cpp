/*
 * Builds the option pages for text, text arrangement and figure editing, and moves values between
 * their controls, the tools and the selected object. DoDataExchange is the centre of each page:
 * UpdateData(true) reads controls into fields and UpdateData(false) fills the controls again.
 * After a user's change the handlers either write to the selected text or ask the tool manager to
 * apply the options, and some do both. Each page attaches its view to the scene once its controls
 * exist, and UpdateFromObject refills it from there. The tools reach the two text pages through
 * PageHandle, made by the functions registered at the end.
 */
#include "tools/text_pages_wx.h"

#include "platform/font/font_list.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/tool_manager.h"
#include "scene/undo/undo_step.h"
#include "tools/figure_edit_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/text_arrange_tool.h"
#include "tools/text_page_ids.h"
#include "tools/text_tool.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "tools/tool_panel_values.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/button_grid_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/typed_field_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

// Layout in pixels: the pages are as wide as the palette.
constexpr int kMargin = 2;
constexpr int kPageWidth = 172;
constexpr int kChoiceHeight = 26;
// Each top is derived from the block above it, so a changed height moves everything below. With
// these numbers the text box starts at 30, the buttons at 102 and the size rows at 150.
constexpr int kTextTop = kMargin + kChoiceHeight + 2;
constexpr int kTextHeight = 68;
constexpr int kButton = 22;
constexpr int kButtonsTop = kTextTop + kTextHeight + 4;
constexpr int kSizeTop = kButtonsTop + 2 * kButton + 4;
constexpr int kRowHeight = 24;
constexpr int kLabelWidth = 56;
constexpr int kFieldWidth = 64;
constexpr int kFieldHeight = 20;
constexpr int kSmallButtonFace = 18;

qm::TextAttribValues readValues(CTextAttribPage& page)
{
    qm::TextAttribValues v;
    // GetAreaLimit also reads the controls into the page's fields, so it goes first and the style
    // fetched after it is up to date.
    v.areaLimit = page.GetAreaLimit();
    page.GetTextStyle(v.style);
    return v;
}
void showValues(CTextAttribPage& page, const qm::TextAttribValues& v)
{
    // Both setters refill the controls from the fields, so the style set first is not lost when
    // the area limit follows.
    page.SetTextStyle(v.style);
    page.SetAreaLimit(v.areaLimit);
}
qm::TextArrangeValues readValues(CTextArrangePage& page)
{
    return qm::TextArrangeValues{page.GetPenMode()};
}
void showValues(CTextArrangePage& page, const qm::TextArrangeValues& v)
{
    page.SetPenMode(v.penMode);
}

// A page's handle as its tool reads it back.
template <class Page, class Values>
class PageHandle : public qm::WxToolPanel, public qm::ToolPanelValues<Values>
{
public:
    // The same window is kept twice, as the base's panel and as a typed pointer. The overloads of
    // readValues and showValues are chosen by the page's type, so a further page needs its own
    // pair declared above this template.
    explicit PageHandle(Page* page) : qm::WxToolPanel(page), m_page(page) {}
    Values ReadValues() override { return readValues(*m_page); }
    void ShowValues(const Values& values) override { showValues(*m_page, values); }

private:
    // Not owned by the handle, which must not be used for values once the window is destroyed.
    Page* m_page;
};

// Null tells the caller that the page cannot be completed, and its Create then fails. A button
// that was created belongs to its parent window, so callers don't keep the pointer; bmpButton
// finds it again by id.
CBmpBtnClass* addBmpButton(wxWindow* parent, int id, const char* image, const char* tip, wxPoint at)
{
    auto* button = new CBmpBtnClass;
    if (!button->Create(wxString(), 0, wxRect(at, wxSize(kButton, kButton)), parent, id))
        return nullptr;
    button->SetImage(image, true, tip);
    button->SetCheck(0);
    return button;
}

CBmpBtnClass* bmpButton(wxWindow* page, int id)
{
    return dynamic_cast<CBmpBtnClass*>(page->FindWindow(id));
}

// The selected "Text" of the scene; null for anything else.
CTextObject* selectedText(CScene& scene)
{
    CGraphObject* selected = scene.GetSelectedObject();
    // The kind is tested besides the class, so an object derived from CTextObject but of another
    // kind would not count as a text.
    if (!selected || selected->m_kind != qm::kKindText)
        return nullptr;
    return dynamic_cast<CTextObject*>(selected);
}

} // namespace

// --- the symbol list ----------------------------------------------------------------------

namespace qm {

bool SymbolGrid::Create(wxWindow* parent, int id, const wxRect& rect)
{
    if (!wxScrolled<wxWindow>::Create(parent, id, rect.GetPosition(), rect.GetSize(), wxVSCROLL | wxBORDER_SUNKEN))
        return false;
    // wxAutoBufferedPaintDC in OnPaint requires this style; it also leaves all background drawing
    // to OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // There is no horizontal scrolling, and a vertical unit is a quarter of a cell, 16 pixels.
    // Cell tops therefore fall on whole units, which SetSelection relies on when it scrolls.
    SetScrollRate(0, kSymbolCell / 4);
    Bind(wxEVT_PAINT, &SymbolGrid::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &SymbolGrid::OnLeftDown, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        // Rounds up so that a partly filled last row still counts: 223 lines in 2 columns need
        // (223 + 1) / 2 = 112 rows, 7168 pixels high. The size event is then skipped so that the
        // scrolled window's own handling runs too.
        const int rows = (kSymbolLineCount + columns() - 1) / columns();
        SetVirtualSize(columns() * kSymbolCell, rows * kSymbolCell);
        e.Skip();
    });
    SetFace(wxString());
    return true;
}

int SymbolGrid::columns() const
{
    // At least one column, because callers divide by this value and the client area can be
    // narrower than a cell. A client width of 150 gives 2 columns.
    return std::max(1, GetClientSize().x / kSymbolCell);
}

void SymbolGrid::SetFace(const wxString& face)
{
    // The symbol list's characters stand a little inside their cells.
    m_font = wxFont(wxFontInfo(wxSize(0, kSymbolFontHeight * 3 / 4)).FaceName(face));
    const int rows = (kSymbolLineCount + columns() - 1) / columns();
    SetVirtualSize(columns() * kSymbolCell, rows * kSymbolCell);
    Refresh();
}

// Marks a line and brings it into view without sending an event, so the page can call it while
// filling. A line outside the list clears the selection.
void SymbolGrid::SetSelection(int line)
{
    m_selection = line >= 0 && line < kSymbolLineCount ? line : -1;
    if (m_selection >= 0) {
        int unitX = 0, unitY = 1;
        GetScrollPixelsPerUnit(&unitX, &unitY);
        const int top = (m_selection / columns()) * kSymbolCell;
        int viewX = 0, viewY = 0;
        GetViewStart(&viewX, &viewY);
        const int shownTop = viewY * std::max(1, unitY);
        // Scrolls only when the cell is not wholly visible, so that choosing a visible symbol
        // doesn't shift the list under the pointer. The -1 leaves the horizontal position alone.
        if (top < shownTop || top + kSymbolCell > shownTop + GetClientSize().y)
            Scroll(-1, top / std::max(1, unitY));
    }
    Refresh();
}

void SymbolGrid::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin by the scroll position, so cells are drawn at their place in the whole
    // list. OnLeftDown makes the matching conversion for the pointer.
    DoPrepareDC(dc);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    dc.SetFont(m_font);
    const int cols = columns();
    for (int line = 0; line < kSymbolLineCount; ++line) {
        // Lines run left to right, then down. OnLeftDown inverts this mapping, so the two have to
        // change together.
        const wxRect cell((line % cols) * kSymbolCell, (line / cols) * kSymbolCell, kSymbolCell, kSymbolCell);
        const bool selected = line == m_selection;
        dc.SetPen(wxPen(wxColour(200, 200, 200)));
        dc.SetBrush(selected ? wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)) : *wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(cell);
        dc.SetTextForeground(selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : *wxBLACK);
        const wxString ch = wxString::FromUTF8(SymbolText(line));
        const wxSize extent = dc.GetTextExtent(ch);
        dc.DrawText(ch, cell.x + (cell.width - extent.x) / 2, cell.y + (cell.height - extent.y) / 2);
    }
}

void SymbolGrid::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint p = CalcUnscrolledPosition(event.GetPosition());
    const int col = p.x / kSymbolCell, row = p.y / kSymbolCell;
    const int line = row * columns() + col;
    // The strip right of the last column needs its own test: with 2 columns, x = 140 gives column
    // 2, which would otherwise select the first cell of the next row.
    if (col >= columns() || line < 0 || line >= kSymbolLineCount)
        return;
    SetSelection(line);
    // The grid reports a choice as a list box would, with the line in the event's int. The handler
    // runs before ProcessWindowEvent returns, when the new selection is already set.
    wxCommandEvent chosen(wxEVT_LISTBOX, GetId());
    chosen.SetEventObject(this);
    chosen.SetInt(line);
    ProcessWindowEvent(chosen);
}

} // namespace qm

// --- the text attribute page ----------------------------------------------------------------

CTextAttribPage::CTextAttribPage(CToolManager& tools, CScene& scene)
    : COptionPage(qm::kTextAttribPageTemplate), m_tools(tools), m_scene(scene)
{
    // The page starts from the stored style, which Apply and the destructor write, so a new page
    // continues with the last settings even when no text was selected.
    qm::LoadTextAttrib(m_style);
    m_alignIndex = qm::AlignmentIndexOf(m_style);
}

CTextAttribPage::~CTextAttribPage()
{
    qm::SaveTextAttrib(m_style);
}

bool CTextAttribPage::Create(wxWindow* parent)
{
    if (!COptionPage::Create(parent))
        return false;
    std::vector<std::string> faces;
    EnumTrueTypeFaces(faces);
    wxArrayString faceNames;
    for (const std::string& f : faces)
        faceNames.Add(wxString::FromUTF8(f));
    m_faces = new wxChoice(this, qm::kIdTextFace, wxPoint(kMargin, kMargin), wxSize(kPageWidth, kChoiceHeight),
                           faceNames);
    wxArrayString symbolNames;
    for (const char* f : qm::kSymbolFaces)
        symbolNames.Add(f);
    // This choice lies exactly over the face choice, as the symbol grid does over the text box.
    // showMode shows one pair and hides the other.
    m_symbolFaces = new wxChoice(this, qm::kIdSymbolFace, wxPoint(kMargin, kMargin),
                                 wxSize(kPageWidth, kChoiceHeight), symbolNames);
    // A face must be selected from the start: makeSymbolFont does nothing without one, and
    // switching to symbol input takes its face from this choice.
    m_symbolFaces->SetSelection(0);
    m_text = new qm::TextField(this, qm::kIdTextEdit, wxString(), wxPoint(kMargin, kTextTop),
                               wxSize(kPageWidth, kTextHeight), wxTE_MULTILINE);
    m_text->SetToolTip(qm::kTextLabel);
    // Each keystroke edits a selected text as a step of its own: Ctrl+Z in
    // the box is then the picture's. With no text selected the typing is
    // the box's own (the next text's).
    m_text->SetKeysAreSteps([this] { return selectedText(m_scene) != nullptr; }, [this] { applyWaiting(); });
    m_symbols = new qm::SymbolGrid;
    if (!m_symbols->Create(this, qm::kIdSymbolList, wxRect(kMargin, kTextTop, kPageWidth, kTextHeight)))
        return false;

    // Symbol input, italic and bold, then the horizontal alignments; the
    // vertical ones below them.
    int x = kMargin;
    if (!addBmpButton(this, qm::kIdSymbolInput, "Text_Symbol", qm::kSymbolInputTip, {x, kButtonsTop}) ||
        !addBmpButton(this, qm::kIdItalic, "Text_Italic", qm::kItalicTip, {x + kButton, kButtonsTop}) ||
        !addBmpButton(this, qm::kIdBold, "Text_Bold", qm::kBoldTip, {x + 2 * kButton, kButtonsTop}))
        return false;
    for (int i = 0; i < qm::kAlignmentButtonCount; ++i) {
        // Indexes 0 to 3 fill the first row and 4 to 7 the second. Index 5 is row 1, column 1, at
        // x = 2 + 4 * 22 + 4 = 94 and y = 124.
        const int row = i / 4, col = i % 4;
        const wxPoint at(kMargin + (3 + col) * kButton + 4, kButtonsTop + row * kButton);
        const std::string image = "Text_Align" + std::to_string(i);
        if (!addBmpButton(this, qm::kIdAlignButtons[i], image.c_str(), qm::kAlignTips[i], at))
            return false;
    }

    struct Row
    {
        // Zero gives the row a plain label; any other id gives it a button that opens the size
        // menu.
        int buttonId;
        const char* text;
        qm::NumericField field;
    };
    const Row rows[] = {
        {qm::kIdSizeWidthMenu, qm::kWidthButtonText, {qm::kIdFontWidth, qm::kFontSizeMin, qm::kFontSizeMax, 4, 0, 1}},
        {qm::kIdSizeHeightMenu, qm::kHeightButtonText, {qm::kIdFontHeight, qm::kFontSizeMin, qm::kFontSizeMax, 4, 0, 1}},
        {0, qm::kPitchLabel, {qm::kIdPitch, -1000, 1000, 5, 1, 1}},
        {0, qm::kDistanceLabel, {qm::kIdDistance, -1000, 1000, 5, 1, 1}},
    };
    int y = kSizeTop;
    for (const Row& r : rows) {
        if (r.buttonId)
            new wxButton(this, r.buttonId, r.text, wxPoint(kMargin, y), wxSize(kLabelWidth, kFieldHeight + 2));
        else
            new wxStaticText(this, wxID_ANY, r.text, wxPoint(kMargin + 2, y + 3));
        if (!qm::CreateNumericField(this, r.field, wxRect(kMargin + kLabelWidth + 6, y, kFieldWidth, kFieldHeight)))
            return false;
        y += kRowHeight;
    }
    new wxCheckBox(this, qm::kIdAreaLimit, qm::kAreaLimitText, wxPoint(kMargin, y));
    // The creation mode's buttons are kept but not shown.
    (new wxRadioButton(this, qm::kIdCreateMode, qm::kCreateText, wxPoint(kMargin, y + kRowHeight), wxDefaultSize,
                       wxRB_GROUP))
        ->Hide();
    (new wxRadioButton(this, qm::kIdModifyMode, qm::kModifyText, wxPoint(kMargin + 60, y + kRowHeight)))->Hide();

    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Apply(); }, qm::kIdTextFace);
    // Typing is applied with a delay, unlike the other controls, so that several text events in a
    // row can end in one Apply.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { applySoon(); }, qm::kIdTextEdit);
    // Bound without an id, so the handler itself picks out the four numeric fields.
    Bind(qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent& e) {
        const int id = e.GetId();
        if (id == qm::kIdFontWidth || id == qm::kIdFontHeight || id == qm::kIdPitch || id == qm::kIdDistance)
            Apply();
    });
    // The area limit and the creation mode are not part of the text style, so they go to the tool
    // through the tool manager and not through Apply.
    const auto passToTool = [this](wxCommandEvent&) {
        UpdateData(true);
        m_tools.ApplyToolOptions();
    };
    Bind(wxEVT_CHECKBOX, passToTool, qm::kIdAreaLimit);
    Bind(wxEVT_RADIOBUTTON, passToTool, qm::kIdCreateMode);
    Bind(wxEVT_RADIOBUTTON, passToTool, qm::kIdModifyMode);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // The order matters: reading the controls puts the chosen face into m_style, and
        // makeSymbolFont takes it from there.
        UpdateData(true);
        makeSymbolFont();
        Apply();
    }, qm::kIdSymbolFace);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
        // The guard is up while DoDataExchange sets the selection, so a fill can't start an Apply
        // of its own.
        if (m_listGuard)
            return;
        // Stored before Apply, because in symbol mode the exchange builds the text from this
        // index.
        m_symbolIndex = e.GetInt();
        Apply();
    }, qm::kIdSymbolList);
    // Bound without an id, so the page's button presses all arrive in OnAlignment, including the
    // style toggles and the size menu buttons.
    Bind(wxEVT_BUTTON, &CTextAttribPage::OnAlignment, this);
    Bind(wxEVT_MENU, &CTextAttribPage::OnSizeMenu, this);

    // The view is attached after the controls are made, since a scene notification may refill
    // them.
    GetSceneView().m_codes.push_back(qm::kNotifyObjects);
    GetSceneView().Attach(&m_scene);
    showMode();
    makeSymbolFont();
    UpdateData(false);
    return true;
}

// Shows the controls of the current input mode, and must run whenever m_symbolInput may have
// changed. It moves no values; a fill by UpdateData(false) does that.
void CTextAttribPage::showMode()
{
    const bool symbol = m_style.m_symbolInput != 0;
    m_symbolFaces->Show(symbol);
    m_symbols->Show(symbol);
    m_faces->Show(!symbol);
    m_text->Show(!symbol);
    if (CBmpBtnClass* b = bmpButton(this, qm::kIdSymbolInput))
        b->SetCheck(symbol ? 1 : 0);
}

void CTextAttribPage::makeSymbolFont()
{
    if (m_symbolFaces->GetSelection() == wxNOT_FOUND)
        return;
    m_symbols->SetFace(wxString::FromUTF8(m_style.m_font.m_face));
}

void CTextAttribPage::showAlignment()
{
    // The eight buttons act as one radio group: checking the one at m_alignIndex unchecks the
    // rest.
    for (int i = 0; i < qm::kAlignmentButtonCount; ++i)
        if (CBmpBtnClass* b = bmpButton(this, qm::kIdAlignButtons[i]))
            b->SetCheck(i == m_alignIndex ? 1 : 0);
}

// In the saving direction the controls go into m_style and the page's fields; otherwise the fields
// fill the controls. The input mode decides which pair of controls supplies the face and the text,
// while sizes, distances and flags are exchanged in both modes.
void CTextAttribPage::DoDataExchange(qm::DataExchange& dx)
{
    if (wxWindow* create = FindWindow(qm::kIdCreateMode)) {
        auto* radio = static_cast<wxRadioButton*>(create);
        if (dx.saving)
            m_creationMode = radio->GetValue() ? 0 : 1;
        else
            radio->SetValue(m_creationMode == 0);
    }
    if (m_style.m_symbolInput) {
        if (dx.saving) {
            m_style.m_font.m_face = m_symbolFaces->GetStringSelection().utf8_string();
            // In symbol mode the whole text is the one character at the chosen line, and an index
            // outside the list gives an empty text.
            m_style.m_text = qm::SymbolText(m_symbolIndex);
        } else {
            const int face = m_symbolFaces->FindString(wxString::FromUTF8(m_style.m_font.m_face));
            if (face != wxNOT_FOUND)
                m_symbolFaces->SetSelection(face);
            const int line = qm::SymbolLineOf(m_style.m_text);
            // A text that doesn't start with a listed character leaves the grid's selection and
            // m_symbolIndex as they were.
            if (line >= 0) {
                m_symbolIndex = line;
                m_listGuard = true;
                m_symbols->SetSelection(line);
                m_listGuard = false;
            }
        }
    } else if (dx.saving) {
        m_style.m_text = m_text->GetValue().utf8_string();
        // Without a selected face the style keeps the one it has, instead of taking an empty name.
        if (m_faces->GetSelection() != wxNOT_FOUND)
            m_style.m_font.m_face = m_faces->GetStringSelection().utf8_string();
    } else {
        // A fill never re-enters Apply. Text that is already shown keeps the
        // caret where the user types; a text shown anew (an undo's) puts it
        // at the end, where the next key goes on typing.
        const wxString text = wxString::FromUTF8(m_style.m_text);
        if (m_text->GetValue() != text) {
            m_text->ChangeValue(text);
            m_text->SetInsertionPointEnd();
        }
        // A face this desktop lacks is still shown: the text is drawn in
        // the face fontconfig puts in its place.
        const wxString faceName = wxString::FromUTF8(m_style.m_font.m_face);
        int face = m_faces->FindString(faceName);
        if (face == wxNOT_FOUND && !faceName.empty())
            face = m_faces->Append(faceName);
        m_faces->SetSelection(face);
    }
    // The edit fields are unsigned, so a negative size in the style is shown as 0.
    unsigned width = static_cast<unsigned>(std::max(0, m_style.m_font.m_width));
    unsigned height = static_cast<unsigned>(std::max(0, m_style.m_font.m_height));
    DDX_EditUInt(dx, qm::kIdFontWidth, width);
    DDX_EditUInt(dx, qm::kIdFontHeight, height);
    DDX_EditFloat(dx, qm::kIdPitch, m_style.m_pitch);
    DDX_EditFloat(dx, qm::kIdDistance, m_style.m_lineDistance);
    DDX_CheckBox(dx, qm::kIdAreaLimit, m_areaLimit);
    // The flags pass through int locals because the exchange works on int variables; the saving
    // branch below copies them back.
    int italic = m_style.m_font.m_italic, bold = m_style.m_font.m_bold;
    DDX_BmpBtnCheck(dx, qm::kIdItalic, italic);
    DDX_BmpBtnCheck(dx, qm::kIdBold, bold);
    if (dx.saving) {
        m_style.m_font.m_width = static_cast<int32_t>(width);
        m_style.m_font.m_height = static_cast<int32_t>(height);
        m_style.m_font.m_italic = italic;
        m_style.m_font.m_bold = bold;
        // The alignment buttons are not read here. OnAlignment keeps m_alignIndex current, and
        // saving turns it into orientation and alignment; index 5 becomes vertical with alignment
        // 1.
        qm::SetAlignmentIndex(m_style, m_alignIndex);
    } else {
        m_alignIndex = qm::AlignmentIndexOf(m_style);
        showAlignment();
    }
}

void CTextAttribPage::SetTextStyle(const CTextStyle& style)
{
    m_style = style;
    showMode();
    UpdateData(false);
}

void CTextAttribPage::SetAreaLimit(int32_t flag)
{
    m_areaLimit = flag;
    UpdateData(false);
}

int32_t CTextAttribPage::GetAreaLimit()
{
    UpdateData(true);
    return m_areaLimit;
}

void CTextAttribPage::UpdateFromObject(CGraphObject* selected)
{
    auto* text = dynamic_cast<CTextObject*>(selected);
    if (!text || selected->m_kind != qm::kKindText)
        return;
    // The old face is remembered before the style is replaced, so that the symbol font is made
    // again only when the face differs.
    const std::string face = m_style.m_font.m_face;
    m_style = text->TextStyle();
    showMode();
    if (m_style.m_symbolInput && face != m_style.m_font.m_face)
        makeSymbolFont();
    UpdateData(false);
}

// Queues one Apply for after the current event handling. Further calls before it runs find the
// flag set and add nothing, so one pending Apply covers them all.
void CTextAttribPage::applySoon()
{
    if (m_applyPending)
        return;
    m_applyPending = true;
    CallAfter([this] { applyWaiting(); });
}

void CTextAttribPage::applyWaiting()
{
    if (!m_applyPending)
        return;
    // Cleared before Apply, so a change made during it can queue again. When the text box has
    // applied the edit early, the queued call finds the flag down and does nothing.
    m_applyPending = false;
    Apply();
}

// Reads the controls, stores the style and gives it to the selected text. Without a selected text
// it ends after storing, so the style still serves later texts, but the controls are not refilled.
void CTextAttribPage::Apply()
{
    UpdateData(true);
    qm::SaveTextAttrib(m_style);
    if (!qm::ApplyPageStyleToSelection(m_scene, m_style))
        return;
    // Refreshing the page and the other views can move the keyboard focus. It is put back if it
    // moved, so that typing continues in the same control.
    wxWindow* focus = wxWindow::FindFocus();
    OnSceneChanged();
    m_scene.NotifyViews(&GetSceneView(), qm::kNotifyObjects);
    if (focus && focus != wxWindow::FindFocus())
        focus->SetFocus();
}

void CTextAttribPage::OnAlignment(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The button has already changed its check state, and Apply reads it through the exchange.
    if (id == qm::kIdItalic || id == qm::kIdBold) {
        Apply();
        return;
    }
    if (id == qm::kIdSymbolInput) {
        CBmpBtnClass* b = bmpButton(this, id);
        m_style.m_symbolInput = b && b->GetCheck() ? 1 : 0;
        if (m_style.m_symbolInput) {
            // The symbol font needs the symbol face before Apply reads the controls, so the face
            // is taken from the choice here. When symbol input is switched off, Apply takes face
            // and text from the ordinary controls again.
            m_style.m_font.m_face = m_symbolFaces->GetStringSelection().utf8_string();
            makeSymbolFont();
        }
        showMode();
        Apply();
        return;
    }
    if (id == qm::kIdSizeWidthMenu || id == qm::kIdSizeHeightMenu) {
        wxMenu menu;
        for (const qm::SizeMenuItem& item : qm::kSizeMenuItems)
            menu.Append(item.id, wxString::Format("%d x %d", item.size, item.size));
        // The choice arrives in OnSizeMenu as a menu command. Both buttons open the same menu, and
        // either way width and height are set together.
        PopupMenu(&menu);
        return;
    }
    const int* button = std::find(std::begin(qm::kIdAlignButtons), std::end(qm::kIdAlignButtons), id);
    if (button == std::end(qm::kIdAlignButtons)) {
        event.Skip();
        return;
    }
    // The pressed button becomes the alignment; pressing the current one
    // keeps it.
    m_alignIndex = static_cast<int>(button - std::begin(qm::kIdAlignButtons));
    // Shown here because Apply refills the buttons only when a text is selected.
    showAlignment();
    Apply();
}

void CTextAttribPage::OnSizeMenu(wxCommandEvent& event)
{
    for (const qm::SizeMenuItem& item : qm::kSizeMenuItems)
        if (item.id == event.GetId()) {
            // Other edits in the controls are read first, since the fill below would overwrite
            // them with older field values. The new size must then be in the controls before
            // Apply, which begins by reading them back.
            UpdateData(true);
            m_style.m_font.m_width = item.size;
            m_style.m_font.m_height = item.size;
            UpdateData(false);
            Apply();
            return;
        }
    event.Skip();
}

// --- the text-arrangement page ----------------------------------------------------------------

CTextArrangePage::CTextArrangePage(CTextArrangeTool& tool, CToolManager& tools, CScene& scene)
    : COptionPage(qm::kTextArrangePageTemplate), m_tool(tool), m_tools(tools), m_scene(scene)
{}

bool CTextArrangePage::Create(wxWindow* parent)
{
    if (!COptionPage::Create(parent))
        return false;
    // The three radio items share m_penMode, and the two toggles have a field each. Delete is a
    // plain push button with no field, so its press is handled entirely in OnCommand.
    const CButtonGridItem pens[] = {
        {"pen_Modify", qm::kIdPenModify, qm::kPenModifyTip, qm::kGridItemRadio, &m_penMode},
        {"pen_Add", qm::kIdPenInsert, qm::kPenInsertTip, qm::kGridItemRadio, &m_penMode},
        {"pen_Total", qm::kIdPenTotal, qm::kPenTotalTip, qm::kGridItemRadio, &m_penMode},
        {"pen_Delete", qm::kIdPenDelete, qm::kPenDeleteTip, qm::kGridItemPush, nullptr},
        {"pen_Reverse", qm::kIdReverseChars, qm::kReverseCharsTip, qm::kGridItemToggle, &m_reverse},
        {"pen_Rotate", qm::kIdRotateChars, qm::kRotateCharsTip, qm::kGridItemToggle, &m_rotate},
    };
    m_penGrid = new CButtonGridCtrl;
    m_penGrid->SetItems(pens, 6, qm::kArrangePenCell, 1);
    // The first radio item stands for 1, which makes the pen modes 1 to 3.
    m_penGrid->SetRadioBase(1);
    if (!m_penGrid->Create(this, qm::kIdArrangePenGrid, wxRect(kMargin, kMargin, 0, 0)))
        return false;
    std::vector<CButtonGridItem> arrangements;
    for (const qm::ArrangeButton& b : qm::kArrangeButtons)
        arrangements.push_back({b.image, b.id, b.tip, qm::kGridItemRadio, &m_arrangement});
    m_arrangeGrid = new CButtonGridCtrl;
    m_arrangeGrid->SetItems(arrangements.data(), static_cast<int>(arrangements.size()), qm::kArrangeCell,
                            qm::kArrangeColumns);
    // Here the first item stands for 0, so the position in kArrangeButtons is the arrangement
    // value itself.
    m_arrangeGrid->SetRadioBase(0);
    // Computed after the pen grid is created, because its width decides where the arrangement grid
    // starts.
    const int right = kMargin + m_penGrid->GetSize().x + 2 * kMargin;
    if (!m_arrangeGrid->Create(this, qm::kIdArrangeGrid, wxRect(right, kMargin, 0, 0)))
        return false;
    Bind(wxEVT_BUTTON, &CTextArrangePage::OnCommand, this);
    GetSceneView().m_codes = {qm::kNotifyObjects};
    GetSceneView().Attach(&m_scene);
    UpdateData(false);
    return true;
}

// Saving writes the fields straight into the selected text, so UpdateData(true) on this page
// changes the scene. The other direction takes the fields from the text. With no text selected the
// fields stay as they are, and the buttons are still refreshed.
void CTextArrangePage::DoDataExchange(qm::DataExchange& dx)
{
    CTextObject* text = selectedText(m_scene);
    if (text) {
        if (dx.saving) {
            // The pen mode may come back changed: whole-path mode with the circle returns as node
            // selection, so the result has to be stored.
            m_penMode = qm::ApplyArrangeFields(*text, {m_rotate, m_reverse, m_arrangement}, m_penMode);
        } else {
            const qm::ArrangeFields f = qm::ArrangeFieldsOf(text->TextStyle());
            m_rotate = f.rotate;
            m_reverse = f.reverse;
            m_arrangement = f.arrangement;
        }
    }
    if (!dx.saving) {
        m_filling = true;
        if (m_penGrid)
            m_penGrid->Refresh();
        if (m_arrangeGrid)
            m_arrangeGrid->Refresh();
        m_filling = false;
    }
    enableButtons();
}

void CTextArrangePage::enableButtons()
{
    if (!m_penGrid)
        return;
    CTextObject* text = selectedText(m_scene);
    // Whether Delete is enabled depends on the nodes selected in the tracker, so this must run
    // again after the selection or the path has changed.
    const bool deletable = text && text->GetEditFrame().m_textTracker.CanDeleteSelectedNodes();
    const qm::ArrangeEnables e = qm::ArrangeEnablesFor(m_arrangement, deletable);
    const std::pair<int, bool> states[] = {
        {qm::kIdPenModify, e.penModes},     {qm::kIdPenInsert, e.penModes},     {qm::kIdPenTotal, e.penModes},
        {qm::kIdPenDelete, e.deletePoints}, {qm::kIdReverseChars, e.charButtons}, {qm::kIdRotateChars, e.charButtons},
    };
    for (const auto& [id, on] : states)
        if (wxWindow* b = m_penGrid->FindWindow(id))
            b->Enable(on);
}

void CTextArrangePage::SetPenMode(int32_t mode)
{
    m_penMode = mode;
    // Shows the mode on the buttons. With a text selected this also takes the arrangement fields
    // from it again.
    UpdateData(false);
}

int32_t CTextArrangePage::GetPenMode()
{
    // Returned without UpdateData(true), because saving here writes into the selected text and a
    // plain read would then change the scene.
    return m_penMode;
}

void CTextArrangePage::UpdateFromObject(CGraphObject* selected)
{
    (void)selected;
    UpdateData(false);
}

void CTextArrangePage::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    CTextObject* text = selectedText(m_scene);
    if (id == qm::kIdPenModify || id == qm::kIdPenInsert || id == qm::kIdPenTotal) {
        // The grid has already stored the mode in m_penMode. The mode is not part of the text, so
        // nothing is saved into it; only the tool needs to hear of it.
        enableButtons();
        m_tools.ApplyToolOptions();
        return;
    }
    if (id == qm::kIdPenDelete) {
        if (text) {
            // The step is opened before the node goes and ended after the tool has applied its
            // options, so both fall inside one undo step.
            qm::UndoStep step = qm::UndoStep::ObjectState(m_scene, *text);
            text->GetEditFrame().DeleteTextPathPoint();
            m_tools.ApplyToolOptions();
            step.End();
            m_scene.SetModified(1);
        }
        // The deletion changes which nodes are selected, so the Delete button is judged afresh.
        enableButtons();
        return;
    }
    const bool arrangeButton =
        id == qm::kIdReverseChars || id == qm::kIdRotateChars ||
        std::any_of(std::begin(qm::kArrangeButtons), std::end(qm::kArrangeButtons),
                    [id](const qm::ArrangeButton& b) { return b.id == id; });
    if (!arrangeButton) {
        event.Skip();
        return;
    }
    // The grid has set the bound field; the text takes it at once.
    UpdateData(true);
    // Saving may have changed the pen mode, so the buttons are filled again before the tool reads
    // the mode from the page.
    UpdateData(false);
    m_tools.ApplyToolOptions();
}

// --- the figure-edit panel ----------------------------------------------------------------------

CFigureEditPanel::CFigureEditPanel(CFigureEditTool& tool, CToolManager& tools)
    : COptionPage(qm::kFigureEditPanelTemplate), m_tool(tool), m_tools(tools)
{}

bool CFigureEditPanel::Create(wxWindow* parent, CScene& scene)
{
    if (!COptionPage::Create(parent))
        return false;
    std::vector<CButtonGridItem> items;
    // The radio items are bound to the tool's own state, not to a copy in the panel. A press
    // therefore changes the tool directly, and the tool has to outlive this grid.
    for (const qm::ArrangeButton& b : qm::kFigureModeButtons)
        items.push_back({b.image, b.id, b.tip, qm::kGridItemRadio, m_tool.GetFigureEditState()});
    items.push_back({"pen_Delete", qm::kIdPenDelete, qm::kPenDeleteTip, qm::kGridItemPush, nullptr});
    m_grid = new CButtonGridCtrl;
    m_grid->SetItems(items.data(), static_cast<int>(items.size()), qm::kFigureCell, qm::kFigureColumns);
    m_grid->SetRadioBase(0);
    if (!m_grid->Create(this, qm::kIdFigureGrid, wxRect(kMargin, kMargin, 0, 0)))
        return false;
    Bind(wxEVT_BUTTON, &CFigureEditPanel::OnCommand, this);
    GetSceneView().m_codes = {qm::kNotifyObjects};
    // The scene is needed just for attaching the view; the panel does not keep it.
    GetSceneView().Attach(&scene);
    UpdateData(false);
    return true;
}

void CFigureEditPanel::DoDataExchange(qm::DataExchange& dx)
{
    // There is nothing to save, because the mode lives in the tool. A fill that comes before the
    // grid exists is ignored.
    if (dx.saving || !m_grid)
        return;
    m_grid->Refresh();
    if (wxWindow* remove = m_grid->FindWindow(qm::kIdPenDelete))
        remove->Enable(m_tool.CanDeleteSelectedPoints());
}

void CFigureEditPanel::UpdateFromObject(CGraphObject* selected)
{
    (void)selected;
    UpdateData(false);
}

void CFigureEditPanel::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Deleting needs a call to the tool, while a mode button has already set the tool's state
    // through its binding. Any other id is passed on.
    if (id == qm::kIdPenDelete)
        m_tool.DeleteSelectedPoints();
    else if (std::none_of(std::begin(qm::kFigureModeButtons), std::end(qm::kFigureModeButtons),
                          [id](const qm::ArrangeButton& b) { return b.id == id; })) {
        event.Skip();
        return;
    }
    m_tools.ApplyToolOptions();
    // The fill follows the tool's update, so the Delete button reflects the points selected after
    // the change.
    UpdateData(false);
}

// --- the makers ----------------------------------------------------------------------------------

namespace qm {

namespace {
// The panel made by make on the page; its handle, or null (the window
// gone) when it cannot be created.
template <class Panel, class Handle, class Make> std::unique_ptr<WxToolPanel> created(Make make)
{
    // make does the type check and the window creation, so one null test covers a wrong tool and a
    // failed window alike.
    Panel* panel = make();
    if (!panel)
        return nullptr;
    return std::make_unique<Handle>(panel);
}
} // namespace

void RegisterTextToolPanels(WxToolOptionsHost& host, CToolManager& tools, CScene& scene)
{
    // The registered functions hold tools and scene by reference, so both must live for as long as
    // the host can still make panels.
    host.RegisterPanelHandle(kToolText, [&tools, &scene](wxWindow* page, CTool& tool) {
        return created<CTextAttribPage, PageHandle<CTextAttribPage, TextAttribValues>>([&]() -> CTextAttribPage* {
            if (!dynamic_cast<CTextTool*>(&tool))
                return nullptr;
            auto* panel = new CTextAttribPage(tools, scene);
            // A page that failed half-way is removed with Destroy, as wxWidgets windows are, and
            // the comma expression then yields null.
            return panel->Create(page) ? panel : (panel->Destroy(), nullptr);
        });
    });
    host.RegisterPanelHandle(kToolTextArrange, [&tools, &scene](wxWindow* page, CTool& tool) {
        return created<CTextArrangePage, PageHandle<CTextArrangePage, TextArrangeValues>>(
            [&]() -> CTextArrangePage* {
                // The cast both confirms the tool's type and gives the page the typed reference
                // its constructor takes.
                auto* arrange = dynamic_cast<CTextArrangeTool*>(&tool);
                if (!arrange)
                    return nullptr;
                auto* panel = new CTextArrangePage(*arrange, tools, scene);
                return panel->Create(page) ? panel : (panel->Destroy(), nullptr);
            });
    });
    host.RegisterPanelHandle(kToolFigureEdit, [&tools, &scene](wxWindow* page, CTool& tool) {
        // The plain WxToolPanel serves as the handle, since this panel has no values to read or
        // show: its mode is kept in the tool.
        return created<CFigureEditPanel, WxToolPanel>([&]() -> CFigureEditPanel* {
            auto* figure = dynamic_cast<CFigureEditTool*>(&tool);
            if (!figure)
                return nullptr;
            auto* panel = new CFigureEditPanel(*figure, tools);
            // The scene goes to Create and not to the constructor, as the panel uses it only to
            // attach its view.
            return panel->Create(page, scene) ? panel : (panel->Destroy(), nullptr);
        });
    });
}

} // namespace qm
