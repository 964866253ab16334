// Shows every control of the library in one window, as a panel of the
// program would place them (positions in dialog units), with the last
// notification written under them. Pictures come from the data folder
// beside the executable. The fill-style row holds a thumbnail grid of
// colours (drag one onto the swatches), a swatch with the "Texture_Edit"
// corner button (style 0x5000: "Texture Effect Setup", live) and an image
// swatch (right button: "Image Attribute Adjust").
//
//   qm_controls_demo [--menu]   --menu opens the sub-tool menu after a moment
#include "bench/support/demo_app_wx.h"
#include "platform/data_folder.h"
#include "render/images/image_file_reader.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_paint_wx.h"
#include "ui/color/favourite_thumbnail.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/button_grid_ctrl_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/image_list_ctrl_wx.h"
#include "ui/controls/menu_xp_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"
#include "ui/effects/effect_pages_wx.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <map>
#include <vector>

namespace {

// Puts the controls on one panel and reports what they send in a line of text. The DemoFrame
// constructor makes the panel, lets one builder after another add its controls and bind their
// notifications on that panel, and adds the status line last. The handlers find the sender by its
// id or its object, read its value and pass a text to show(). The curve button's menu can be
// opened by holding the button or by a timer, and both ways go through openSubTools(). main
// installs the image reader and the effect page factory before a frame is made.
constexpr const char* kTitle = "Quillmarrow controls";

struct SubTool
{
    const char* icon;
    const char* name;
};
// The position in this table is the sub-tool number: it gives the menu id and is kept in
// m_subTool. The loop in openSubTools() counts to 3 and must change with the table.
const SubTool kCurveGroup[] = {
    {"CURVE", "Create or edit curve object"}, {"ARBLINE", "Free Hand Line"}, {"FREEHAND", "Free Hand Shape"}};

// Owns the state that the controls work on: the pen mode, the closed flag, the current sub-tool
// and the materials behind the favourites grid. The child windows are made with new and deleted by
// their parent, as wxWidgets does.
class DemoFrame : public wxFrame
{
public:
    explicit DemoFrame(bool openMenu) : wxFrame(nullptr, wxID_ANY, kTitle, wxPoint(20, 20), wxDefaultSize)
    {
        // Has to come first, since at() and du() convert dialog units with this panel and the
        // builders use it as parent.
        m_panel = new wxPanel(this);
        m_panel->SetBackgroundColour(qm::ControlFaceColour());
        buildPalette();
        buildGrid();
        buildEdits();
        buildSliders();
        buildFills();
        // Handlers write to this label through show(), so it must exist by the time the first
        // notification is handled.
        m_status = new wxStaticText(m_panel, wxID_ANY, "Use a control", at(8, 306), du(300, 10));
        SetClientSize(du(320, 322));
        // CallAfter waits for the event loop, so the 700 ms count from there and the timer's
        // handler, bound on the next line, is in place before the timer starts.
        if (openMenu)
            CallAfter([this] { m_menuTimer.StartOnce(700); });
        m_menuTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { openSubTools(); });
    }

private:
    wxPoint at(int x, int y) const
    {
        const wxSize p = qm::DialogUnitsToPixels(m_panel, wxSize(x, y));
        return wxPoint(p.x, p.y);
    }
    wxSize du(int w, int h) const { return qm::DialogUnitsToPixels(m_panel, wxSize(w, h)); }
    wxRect rect(int x, int y, int w, int h) const { return wxRect(at(x, y), du(w, h)); }
    void label(const char* text, int x, int y) { new wxStaticText(m_panel, wxID_ANY, text, at(x, y)); }
    void show(const wxString& text) { m_status->SetLabel(text); }

    void buildPalette()
    {
        label("Tool buttons (hold the curve button for its sub-tools)", 8, 6);
        const char* icons[] = {"ARROW", "CURVE", "RECT", "TEXT", "PAINTER", "PAINTER_FILL", "ZOOMIN", "PAN"};
        const wxPoint origin = at(8, 16);
        // Ids follow the order of the icons, and the column comes from the id: CURVE is second, so
        // it gets 3001 and sits 28 pixels to the right of the origin. The check state and the hold
        // handler below name 3001 directly, so moving CURVE means changing them too.
        int id = 3000;
        for (const char* icon : icons) {
            auto* b = new CBmpBtnClass;
            // Goes through std::string to compare the text; two char pointers would compare
            // addresses.
            const bool group = std::string(icon) == "CURVE";
            b->Create(icon, group ? qm::kBmpBtnStyleLongPress : 0,
                      wxRect(origin.x + (id - 3000) * 28, origin.y, 28, 28), m_panel, id);
            b->SetImage(GetDataTgaPath(std::string("T_") + icon), true, wxString());
            b->SetSubItemTriangle(group);
            b->SetCheck(id == 3001 ? 1 : 0);
            if (group)
                m_groupButton = b;
            ++id;
        }
        // Bound on the panel without an id, so one handler serves the whole row and tells the
        // buttons apart by GetId().
        m_panel->Bind(qm::NotifyEvent(NTF_BUTTON_HOLD), [this](qm::ControlNotifyEvent& e) {
            show(wxString::Format("NTF_BUTTON_HOLD from %d", e.GetId()));
            if (e.GetId() == 3001)
                openSubTools();
        });
        m_panel->Bind(qm::NotifyEvent(NTF_BUTTON_CLICK), [this](qm::ControlNotifyEvent& e) {
            show(wxString::Format("NTF_BUTTON_CLICK from %d", e.GetId()));
        });
    }

    // Builds the menu afresh on each call, so the check mark follows m_subTool. Needs
    // m_groupButton, which buildPalette() sets.
    void openSubTools()
    {
        CMenuXP menu;
        for (int i = 0; i < 3; ++i) {
            menu.AppendItem(i == m_subTool ? CMenuXP::kChecked : 0,
                            CMenuXPItem::FromPicture(qm::kSubToolMenuBaseId + i, kCurveGroup[i].name,
                                                     GetDataTgaPath(std::string("T_") + kCurveGroup[i].icon)));
        }
        const wxRect r = m_groupButton->GetRect();
        // GetBottom() is the last row inside the button, so 1 more puts the menu right below it: a
        // button at y 20 with height 28 ends at 47 and the menu opens at 48. The rectangle is
        // relative to the panel, which is also the window given to Track.
        const int chosen = menu.Track(m_panel, wxPoint(r.x, r.GetBottom() + 1));
        // A result below the base id is no sub-tool and leaves the current one as it is. Base id +
        // 2 gives sub-tool 2, "FREEHAND".
        if (chosen >= qm::kSubToolMenuBaseId) {
            m_subTool = chosen - qm::kSubToolMenuBaseId;
            m_groupButton->SetImage(GetDataTgaPath(std::string("T_") + kCurveGroup[m_subTool].icon), true,
                                    kCurveGroup[m_subTool].name);
            show(wxString::Format("sub-tool %d: %s", chosen, kCurveGroup[m_subTool].name));
        }
    }

    // The four arrays run in parallel: entry i of each describes the same button, so a new button
    // needs an entry in all of them and a new count in the loop and in SetItems.
    void buildGrid()
    {
        label("Button grid (pen panel)", 8, 40);
        const char* images[] = {"pen", "pen_Modify", "pen_Add", "pen_Total", "pen_Delete", "pen_Close"};
        const char* tips[] = {
            "Create New Object Tool", "Modify Points or Curve Segment Tool", "Insert Point or Modify Continuity Tool",
            "Total Modify Tool",      "Delete Selected Control Points",      "Close Curve"};
        const int ids[] = {1121, 1124, 1127, 1128, 1140, 1114};
        const int types[] = {qm::kGridItemRadio, qm::kGridItemRadio, qm::kGridItemRadio,
                             qm::kGridItemRadio, qm::kGridItemPush,  qm::kGridItemToggle};
        std::vector<CButtonGridItem> items;
        for (int i = 0; i < 6; ++i) {
            CButtonGridItem it;
            it.m_image = images[i];
            it.m_id = ids[i];
            it.m_tooltip = tips[i];
            it.m_type = types[i];
            // The four radio items share m_penMode, the push item at index 4 has no variable, and
            // the toggle at index 5 uses m_closed. The addresses point into the frame, and the
            // command handler reads the same two members for its text.
            it.m_bound = i < 4 ? &m_penMode : i == 5 ? &m_closed : nullptr;
            items.push_back(it);
        }
        auto* grid = new CButtonGridCtrl;
        grid->SetItems(items.data(), 6, 34, 3);
        grid->Create(m_panel, 1342, rect(8, 50, 10, 10));
        m_panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            show(wxString::Format("grid command %d: mode %d, closed %d", e.GetId(), m_penMode, m_closed));
        });
    }

    void buildEdits()
    {
        label("Numeric edits: popup slider, spin buttons, angle dial, plain", 120, 40);
        struct Edit
        {
            long style;
            int x, y, w, h;
            double lo, hi, value;
            int decimals;
        };
        // One row per kind of edit, in the order the label above names them. The ids count up from
        // 2000 with the rows.
        const Edit edits[] = {{0x500, 120, 52, 50, 12, 0, 100, 35, 0},
                              {0x1500, 176, 52, 50, 12, 0, 1, 0.25, 2},
                              {0x2500, 232, 48, 60, 20, 0, 360, 45, 0},
                              {0x400, 120, 70, 50, 12, -1000, 1000, -12, 0}};
        int id = 2000;
        for (const Edit& e : edits) {
            auto* edit = new CEditCtrl;
            edit->Create(e.style, rect(e.x, e.y, e.w, e.h), m_panel, id++);
            edit->SetRange(e.lo, e.hi);
            edit->SetFormat(3, e.decimals);
            // An edit with decimals steps by 0.01, the others by 1, so the 0 to 1 edit can reach
            // its two-decimal values.
            edit->SetStep(e.decimals ? 0.01 : 1);
            edit->SetValue(e.value);
        }
        // Also serves the slider edits made in buildSliders(), since the binding is on their
        // common panel. The value is read from whichever of the two types sent the event; another
        // sender shows 0.
        for (int code : {CCN_BEGIN, CCN_CHANGING, CCN_END}) {
            m_panel->Bind(qm::CommandNotifyEvent(code), [this](wxCommandEvent& e) {
                static const char* names[] = {"CCN_BEGIN", "CCN_CHANGING", "CCN_END"};
                double value = 0;
                if (auto* edit = dynamic_cast<CEditCtrl*>(e.GetEventObject()))
                    value = edit->GetValue();
                else if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(e.GetEventObject()))
                    value = slider->GetValue();
                // The code minus CCN_BEGIN picks the name, so the three codes must be consecutive
                // and in the order of the table.
                show(wxString::Format("%s from %d: %g", names[e.GetInt() - CCN_BEGIN], e.GetId(), value));
            });
        }
    }

    void buildSliders()
    {
        label("Sliders", 8, 102);
        auto* bar = new CSliderCtrlBar;
        bar->Create(m_panel, 2100, rect(8, 112, 100, 12), 0x5);
        bar->SetPos(128);
        const long channels[] = {qm::kSliderChannelAlpha, qm::kSliderChannelRed, qm::kSliderChannelGreen,
                                 qm::kSliderChannelBlue};
        const int values[] = {200, 255, 128, 40};
        for (int i = 0; i < 4; ++i) {
            auto* channel = new CSliderBarCtrl;
            // Rows are 12 units apart and 9 high, which leaves a gap of 3: the channels start at
            // 132, 144, 156 and 168.
            channel->Create(m_panel, 2110 + i, rect(8, 132 + i * 12, 100, 9), channels[i]);
            channel->SetPos(values[i]);
        }
        m_panel->Bind(qm::NotifyEvent(NTF_SLIDER_CHANGING), [this](qm::ControlNotifyEvent& e) { slider(e); });
        m_panel->Bind(qm::NotifyEvent(NTF_SLIDER_END), [this](qm::ControlNotifyEvent& e) { slider(e); });
        const char* texts[] = {"Size|P", "Aspect|%", "Angle|A"};
        const int ranges[][2] = {{1, 100}, {0, 100}, {-180, 180}};
        const float starts[] = {30, 50, 45};
        for (int i = 0; i < 3; ++i) {
            auto* s = new CSliderCtrlEdit;
            // Fills two columns, then the next row: the first two stand at (120, 100) and (220,
            // 100), the third at (120, 130).
            s->Create(m_panel, 2120 + i, rect(120 + (i % 2) * 100, 100 + (i / 2) * 30, 96, 26), 0x5, texts[i]);
            s->SetRange(ranges[i][0], ranges[i][1]);
            s->SetValueAndEdit(starts[i]);
        }
    }

    void buildFills()
    {
        label("Fill styles: favourites grid, swatch with Texture_Edit, image swatch", 8, 206);
        auto* grid = new CImageListCtrl;
        grid->Create(m_panel, 1180, rect(8, 218, 100, 80), qm::kImageListStyleTips);
        const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF,
                                    0xFF000000, 0xFFFFFFFF, 0x80FF0000, 0xFF808080, 0xFFA0703C, 0xFF336699};
        // Measured after Create, because the cell is a quarter of the grid's own area each way.
        // The 12 colours then take three of the four visible rows.
        const wxSize cell(grid->GetAreaRect().width / 4, grid->GetClientSize().y / 4);
        grid->SetColumns(4);
        grid->SetCellSize(cell.x, cell.y);
        for (uint32_t c : colours) {
            CMaterial m;
            m.m_color = c;
            // Thumbnails and materials are added in the same step so that a selection index in the
            // grid is also the index into m_favourites. Adding to one alone would drag the wrong
            // colour.
            m_favourites.push_back(m);
            grid->InsertImage(
                -1, qm::OpaqueBitmapFromPixels(qm::RenderFavouriteThumbnail(m, cell.x, cell.y), cell.x, cell.y), false);
        }
        grid->Scroll(qm::ImageListModel::ScrollAction::Top);
        // Hands out a pointer into m_favourites, or null when nothing valid is selected. The
        // pointer holds only while the vector does not grow, and it is filled in this method
        // alone.
        grid->SetDragSource([this](CImageListCtrl& g) -> const CMaterial* {
            const int i = g.GetSelection();
            return i >= 0 && i < static_cast<int>(m_favourites.size()) ? &m_favourites[static_cast<size_t>(i)]
                                                                       : nullptr;
        });
        for (int code : {NTF_LIST_SELCHANGE, NTF_LIST_APPLY, NTF_LIST_EDIT})
            m_panel->Bind(qm::NotifyEvent(code), [this, grid](qm::ControlNotifyEvent& e) {
                static const std::map<int, const char*> names = {{NTF_LIST_SELCHANGE, "NTF_LIST_SELCHANGE"},
                                                                 {NTF_LIST_APPLY, "NTF_LIST_APPLY"},
                                                                 {NTF_LIST_EDIT, "NTF_LIST_EDIT"}};
                // at() throws for a code that is not in the map, so a code added to the loop needs
                // a name there as well.
                show(wxString::Format("%s: selection %d", names.at(e.GetCode()), grid->GetSelection()));
            });

        auto* effect = new CColorIconCtrl;
        effect->Create(m_panel, 1224, rect(120, 218, 80, 40),
                       qm::kSwatchStyleEffectButton | qm::kSwatchStyleTransparentBox);
        CMaterial wood;
        wood.m_color = 0xFFA0703C;
        effect->SetMaterial(wood);
        auto* image = new CColorIconCtrl;
        image->Create(m_panel, 1225, rect(210, 218, 80, 40), qm::kSwatchStyleImage);
        image->SetImageFile(GetAppDir() + "/Data/brick1.bmp");
        m_panel->Bind(qm::NotifyEvent(NTF_MATERIAL), [this](qm::ControlNotifyEvent& e) {
            // The event gives only an id, so the swatch is looked up among the frame's windows. If
            // the id belongs to another kind of control, the cast gives null and a default
            // material is shown.
            auto* swatch = dynamic_cast<CColorIconCtrl*>(FindWindow(e.GetId()));
            const CMaterial m = swatch ? swatch->GetMaterial() : CMaterial();
            show(wxString::Format("NTF_MATERIAL from %d: kind %d, colour %08X, effect %s", e.GetId(), m.m_kind,
                                  m.m_color, m.m_effect.GetName()));
        });
    }

    // Byte 0 of the record is the value. Byte 1, the channel, is read only when the record is long
    // enough to hold it, so a slider that sends one byte gets a text without a channel.
    void slider(qm::ControlNotifyEvent& e)
    {
        show(wxString::Format("%s from %d: value byte %d%s",
                              e.GetCode() == NTF_SLIDER_END ? "NTF_SLIDER_END" : "NTF_SLIDER_CHANGING", e.GetId(),
                              e.RecordByte(0),
                              e.GetRecord().size() > 1 ? wxString::Format(", channel %d", e.RecordByte(1)) : ""));
    }

    wxPanel* m_panel;
    wxStaticText* m_status = nullptr;
    CBmpBtnClass* m_groupButton = nullptr;
    wxTimer m_menuTimer;
    int m_subTool = 0;
    // Written through the grid's pointer and shown by its command handler; the start value 1 is
    // what the radio items find when the grid is made.
    int m_penMode = 1;
    int m_closed = 1;
    std::vector<CMaterial> m_favourites;
};

} // namespace

int main(int argc, char** argv)
{
    // What the program installs at start-up for the swatches.
    static qm::ImageFileReader images;
    qm::setImageReader(&images);
    qm::SetTextureEffectPageFactory(&qm::CreateTextureEffectPage);
    // The frame is made inside the callback, since wxWidgets must be running before a window can
    // be created. The flag it receives decides whether the sub-tool menu opens by itself.
    return qm::bench::RunDemo(argc, argv, [](bool openMenu) { return new DemoFrame(openMenu); });
}
