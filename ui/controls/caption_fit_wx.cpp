/*
 * Wraps text to a pixel width and uses that to make a check box with a long caption taller instead
 * of wider.
 */
#include "ui/controls/caption_fit_wx.h"

#include <wx/checkbox.h>
#include <wx/textwrapper.h>

namespace qm {
namespace {

class LineJoiner : public wxTextWrapper
{
public:
    wxString text;

protected:
    void OnOutputLine(const wxString& line) override { text += line; }
    void OnNewLine() override { text += '\n'; }
};

} // namespace

wxString WrapToWidth(wxWindow& window, const wxString& text, int width)
{
    LineJoiner joiner;
    joiner.Wrap(&window, text, width);
    return joiner.text;
}

int FitCheckBoxCaption(wxCheckBox& box, int width)
{
    const wxSize best = box.GetBestSize();
    if (best.x > width) {
        // The tick box and its gap take the same room on every line.
        const int tick = best.x - box.GetTextExtent(box.GetLabelText()).x;
        // With a best width of 220 and text of 200 the tick takes 20, so a width of 120 leaves 100
        // for text.
        box.SetLabel(WrapToWidth(box, box.GetLabelText(), width - tick));
        box.InvalidateBestSize();
    }
    box.SetSize(box.GetBestSize());
    return box.GetSize().y;
}

} // namespace qm
