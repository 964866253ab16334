#pragma once
// Captions that fit the room a page gives them. The pages keep the
// program's texts; where a caption in the page's font is wider than the
// room, it is shown on as many lines as it needs, broken between words.

#include <wx/string.h>

class wxCheckBox;
class wxWindow;

namespace qm {

// The text with line breaks between words, each line at most width pixels
// in the window's font (a single word wider than that keeps its line).
wxString WrapToWidth(wxWindow& window, const wxString& text, int width);

// Breaks the check box's caption into lines when the box with its caption
// is wider than width pixels, and gives the box its new best size. Returns
// the box's height.
int FitCheckBoxCaption(wxCheckBox& box, int width);

} // namespace qm
