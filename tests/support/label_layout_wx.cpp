/*
 * Walks the windows shown under a root and reports each label that cannot be read whole. Each
 * recognised control is turned into labels carrying their text, their rectangle and the reason
 * they do not fit their own window. A label is then held against the client areas of the windows
 * above it and against its siblings. Rectangles are kept in screen coordinates, so those of
 * different windows compare directly. The three checks are independent, so one label can add up to
 * three lines.
 */
#include "tests/support/label_layout_wx.h"

#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <optional>

namespace qm::test {
namespace {

// Room a button's frame takes from its face on either side (the toolkit
// draws a caption over its padding, not over its frame).
constexpr int kButtonPadding = 1;
// Room a group box's frame takes before its caption, and after it.
constexpr int kGroupBoxPadding = 8;

// The functions below fill this by position as text, box, cut, so the order of the fields matters.
struct Label
{
    wxString text;
    // The text as drawn, in screen coordinates.
    wxRect box;
    // Why the text does not fit its own window; empty when it does.
    std::string cut;
    // A group box holds other controls: it covers none of them.
    bool isGroupBox = false;
};

// Only the corner is converted; the size is the same in client and screen coordinates.
wxRect screenRect(const wxWindow& window, const wxRect& clientRect)
{
    return wxRect(window.ClientToScreen(clientRect.GetPosition()), clientRect.GetSize());
}

wxRect clientArea(const wxWindow& window)
{
    return screenRect(window, wxRect(wxPoint(0, 0), window.GetClientSize()));
}

// The text's size in the window's font, line by line.
wxSize textSize(const wxWindow& window, const wxString& text)
{
    // Width is that of the widest line, height the sum of the lines: 40x15 above 60x15 gives
    // 60x30. The '\0' turns off escaping in wxSplit, so a backslash in a caption stays. An empty
    // line is measured as "Ag" because it still takes up a line's height.
    wxSize size;
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    for (const wxString& line : lines) {
        const wxSize extent = window.GetTextExtent(line.empty() ? wxString("Ag") : line);
        size.x = std::max(size.x, extent.x);
        size.y += extent.y;
    }
    return size;
}

// An empty result means the text fits, and an exact fit counts as fitting. Needing 80x15 in a room
// of 78x20 gives "needs 80x15, shown in 78x20".
std::string tooSmall(const wxSize& needed, const wxSize& shown)
{
    if (needed.x <= shown.x && needed.y <= shown.y)
        return {};
    return "needs " + std::to_string(needed.x) + "x" + std::to_string(needed.y) + ", shown in " +
           std::to_string(shown.x) + "x" + std::to_string(shown.y);
}

Label staticTextLabel(const wxStaticText& text)
{
    const wxSize client = text.GetClientSize();
    const wxSize needed = textSize(text, text.GetLabelText());
    // The box follows the text, not the window. With 100 of client width and 40 of text, x is 60
    // when right-aligned and 30 when centred. Text of 120 aligned right starts at -20, so the box
    // sticks out on the left, where it can meet a neighbour.
    int x = 0;
    if (text.HasFlag(wxALIGN_RIGHT))
        x = client.x - needed.x;
    else if (text.HasFlag(wxALIGN_CENTRE_HORIZONTAL))
        x = (client.x - needed.x) / 2;
    return Label{text.GetLabelText(), screenRect(text, wxRect(wxPoint(x, 0), needed)), tooSmall(needed, client)};
}

// A check box or radio button: its box and caption at their best size.
Label captionedLabel(const wxControl& control)
{
    // The box is the smaller of best and shown size on each axis. A check box stretched to 200
    // that needs 90 gets a box 90 wide, so a control over its blank remainder is not reported.
    const wxSize best = control.GetBestSize();
    const wxSize shown = control.GetSize();
    const wxRect box(control.GetScreenPosition(), wxSize(std::min(best.x, shown.x), std::min(best.y, shown.y)));
    return Label{control.GetLabelText(), box, tooSmall(best, shown)};
}

// The box is the whole button, not just its caption, so a sibling over any part of the face counts
// as covering it. A client width of 80 leaves 78 for the text.
Label buttonLabel(const wxControl& button)
{
    const wxSize client = button.GetClientSize();
    const wxSize needed = textSize(button, button.GetLabelText());
    const wxSize room(client.x - 2 * kButtonPadding, client.y);
    return Label{button.GetLabelText(), button.GetScreenRect(), tooSmall(needed, room)};
}

// A drop-down list shows its chosen line whole (its height is the
// toolkit's affair; the open list shows every line).
Label choiceLabel(const wxChoice& choice)
{
    wxString longest;
    for (const wxString& line : choice.GetStrings())
        if (choice.GetTextExtent(line).x > choice.GetTextExtent(longest).x)
            longest = line;
    // The best width less the longest line leaves the part around the text, to which the chosen
    // line is added. A best width of 120 with a longest line of 90 and a chosen line of 40 needs
    // 30 + 40 = 70.
    const wxString chosen = choice.GetStringSelection();
    // The best width holds the longest line and the button beside it.
    const int needed = choice.GetBestSize().x - choice.GetTextExtent(longest).x + choice.GetTextExtent(chosen).x;
    // A height of 0 on both sides leaves the width alone to decide.
    return Label{chosen, choice.GetScreenRect(), tooSmall(wxSize(needed, 0), wxSize(choice.GetSize().x, 0))};
}

// The box covers the caption alone, starting 8 in from the left edge, since the area below belongs
// to the controls inside. A client width of 100 leaves 84 for the caption.
Label groupBoxLabel(const wxStaticBox& box)
{
    const wxSize needed = textSize(box, box.GetLabelText());
    const wxSize room(box.GetClientSize().x - 2 * kGroupBoxPadding, box.GetSize().y);
    Label label{box.GetLabelText(), screenRect(box, wxRect(wxPoint(kGroupBoxPadding, 0), needed)),
                tooSmall(needed, room)};
    label.isGroupBox = true;
    return label;
}

// The labelled slider draws its label and unit beside its own number field.
std::vector<Label> sliderLabels(const CSliderCtrlEdit& slider)
{
    std::vector<Label> labels;
    // The field, the text rectangles and the client area are compared in the slider's own
    // coordinates; only the finished label goes to the screen. Without a number field the
    // rectangle is empty and intersects nothing, which leaves the edge check.
    const wxRect field = slider.GetEdit() ? slider.GetEdit()->GetRect() : wxRect();
    const wxRect client(wxPoint(0, 0), slider.GetClientSize());
    for (const auto& [text, rect] : {std::pair{slider.GetLabelPart(), slider.GetLabelRect()},
                                     std::pair{slider.GetUnitPart(), slider.GetUnitRect()}}) {
        if (text.empty())
            continue;
        std::string cut;
        if (rect.Intersects(field))
            cut = "covered by its own number field";
        else if (!client.Contains(rect))
            cut = "reaches past the slider's edge";
        labels.push_back(Label{text, screenRect(slider, rect), cut});
    }
    return labels;
}

// The first matching type decides how a window is measured. Windows of other types, empty captions
// and lists without a selection give no labels, though collect still visits their children.
std::vector<Label> labelsOf(const wxWindow& window)
{
    if (const auto* slider = dynamic_cast<const CSliderCtrlEdit*>(&window))
        return sliderLabels(*slider);
    if (const auto* text = dynamic_cast<const wxStaticText*>(&window))
        return {staticTextLabel(*text)};
    if (const auto* choice = dynamic_cast<const wxChoice*>(&window))
        return choice->GetSelection() == wxNOT_FOUND ? std::vector<Label>{} : std::vector<Label>{choiceLabel(*choice)};
    if (const auto* box = dynamic_cast<const wxStaticBox*>(&window))
        return box->GetLabelText().empty() ? std::vector<Label>{} : std::vector<Label>{groupBoxLabel(*box)};
    if (dynamic_cast<const wxCheckBox*>(&window) || dynamic_cast<const wxRadioButton*>(&window)) {
        const auto& control = static_cast<const wxControl&>(window);
        return control.GetLabelText().empty() ? std::vector<Label>{} : std::vector<Label>{captionedLabel(control)};
    }
    if (dynamic_cast<const wxButton*>(&window) || dynamic_cast<const wxToggleButton*>(&window)) {
        const auto& control = static_cast<const wxControl&>(window);
        return control.GetLabelText().empty() ? std::vector<Label>{} : std::vector<Label>{buttonLabel(control)};
    }
    return {};
}

// IsShown tells only a window's own state, so the parents are climbed as well. The climb ends at
// root: root being hidden counts, a hidden frame above it does not.
bool shownUnder(const wxWindow& window, const wxWindow& root)
{
    for (const wxWindow* w = &window; w; w = w->GetParent()) {
        if (!w->IsShown())
            return false;
        if (w == &root)
            return true;
    }
    return true;
}

std::string quoted(const wxString& text)
{
    std::string out(1, '"');
    out.append(text.utf8_string());
    out.push_back('"');
    return out;
}

// The class name comes from the wxWidgets class info, so a class that declares none of its own
// appears under its nearest base that does. The id tells apart windows of one class.
std::string describe(const wxWindow& window)
{
    const wxString name = window.GetClassInfo() ? wxString(window.GetClassInfo()->GetClassName()) : wxString("window");
    return name.utf8_string() + " " + std::to_string(window.GetId());
}

// The part of the label outside the windows that hold it, when some is.
std::optional<std::string> outsideAncestors(const wxWindow& window, const wxRect& box)
{
    // Starts at the parent, as the window's own room is already judged in the label's cut. The
    // nearest holder that fails is the one reported, and the climb ends after the top-level
    // window.
    for (const wxWindow* holder = window.GetParent(); holder; holder = holder->GetParent()) {
        if (!clientArea(*holder).Contains(box))
            return std::string("reaches past the visible part of ").append(describe(*holder));
        if (holder->IsTopLevel())
            break;
    }
    return std::nullopt;
}

// Looks only at shown windows with the same parent and reports the first that overlaps. Stacking
// order is not consulted, so two labels that overlap can each be reported.
std::optional<std::string> coveringSibling(const wxWindow& window, const Label& label)
{
    if (label.isGroupBox || !window.GetParent())
        return std::nullopt;
    for (const wxWindow* sibling : window.GetParent()->GetChildren()) {
        if (sibling == &window || !sibling->IsShown())
            continue;
        // A group box covers only with its caption.
        const auto* groupBox = dynamic_cast<const wxStaticBox*>(sibling);
        const wxRect covering = groupBox ? groupBoxLabel(*groupBox).box : sibling->GetScreenRect();
        const wxRect overlap = label.box.Intersect(covering);
        // Touching edges do not count: a label 50 wide at x 0 and a sibling starting at x 50
        // overlap by a width of 0.
        if (overlap.width > 0 && overlap.height > 0) {
            std::string what = describe(*sibling);
            if (const auto* control = dynamic_cast<const wxControl*>(sibling); control && !control->GetLabel().empty())
                what.append(1, ' ').append(quoted(control->GetLabelText()));
            return std::string("lies under ").append(what);
        }
    }
    return std::nullopt;
}

// A hidden window ends the walk for its whole subtree. Top-level children such as dialogs are
// skipped, because they are not laid out inside this window.
void collect(const wxWindow& window, const wxWindow& root, std::vector<std::string>& faults)
{
    if (!shownUnder(window, root))
        return;
    for (const Label& label : labelsOf(window)) {
        const std::string name = quoted(label.text) + " (" + describe(window) + ")";
        if (!label.cut.empty())
            faults.push_back(name + ": " + label.cut);
        if (auto outside = outsideAncestors(window, label.box))
            faults.push_back(name + ": " + *outside);
        if (auto covered = coveringSibling(window, label))
            faults.push_back(name + ": " + *covered);
    }
    for (const wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel())
            collect(*child, root, faults);
}

} // namespace

// Root is measured like its descendants, and the ancestor check climbs beyond it to the top-level
// window, so a panel pushed partly out of its frame shows up too.
std::vector<std::string> LabelLayoutFaults(wxWindow& root)
{
    std::vector<std::string> faults;
    collect(root, root, faults);
    return faults;
}

// Each line, the last included, ends in a newline; an empty list gives an empty string.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\n";
    return joined;
}

} // namespace qm::test
