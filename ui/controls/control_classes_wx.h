#pragma once
// The registry of control classes: a dialog or panel that lays out its
// controls from a description names each by its class ("EditCtrl",
// "CSliderCtrlEdit", ...) and gets the control object from the registry.
// Controls made this way and controls made from code are ordinary child
// windows: their parent destroys them.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>
#include <vector>

class wxWindow;

namespace qm {

// Creates a control of the class as a child of parent: id, rectangle (in
// the parent's client pixels), the control's style bits and window text.
using ControlFactory = wxWindow* (*)(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text);

// Registers a class. True when registered now or already registered with
// the same factory; false when the name is taken by another factory.
bool RegisterControlClass(const std::string& name, ControlFactory factory);
bool IsControlClassRegistered(const std::string& name);
// The registered class names in the library's order (kControlClassOrder).
std::vector<std::string> RegisteredControlClasses();
// A new control of a registered class, or null for an unknown class.
wxWindow* CreateControlByClass(const std::string& name, wxWindow* parent, int id, const wxRect& rect, long style,
                               const wxString& text = wxString());

} // namespace qm

// Registers the library's control classes in the library's order; called
// once at start-up before any window is made. Registering again changes
// nothing and succeeds. The result is that of the last registration.
bool RegisterControlClasses();
