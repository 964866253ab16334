/*
 * Keeps a table that maps class names to factory functions and makes controls from it.
 * RegisterControlClasses passes this folder's classes one by one to RegisterControlClass, which
 * puts each at its place in the library's order, so the table stays sorted however callers arrive.
 * CreateControlByClass later looks a name up and runs its factory, which makes the object and then
 * its window in two steps. Registration therefore has to come before the first creation by name.
 */
#include "ui/controls/control_classes_wx.h"

#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/brush_draw_ctrl_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/curver_ctrl_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/histogram_ctrl_wx.h"
#include "ui/controls/image_list_ctrl_wx.h"
#include "ui/controls/light_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <algorithm>
#include <utility>

namespace qm {

namespace {

struct ControlClass
{
    std::string name;
    ControlFactory factory = nullptr;
};

// The process-wide class table, filled once at start-up (UI thread only).
std::vector<ControlClass>& classTable()
{
    static std::vector<ControlClass> table;
    return table;
}

// Where a class stands in the library's order (unknown names last).
size_t libraryRank(const std::string& name)
{
    // The rank is the index in kControlClassOrder. A name that is not there gets the end index, 16
    // for the present list, which is higher than any listed class.
    const auto& order = kControlClassOrder;
    const auto* it = std::find_if(std::begin(order), std::end(order), [&](const char* n) { return name == n; });
    return static_cast<size_t>(it - std::begin(order));
}

// The result points into the table's vector, so it must not be kept across a registration: an
// insert may move the entries.
const ControlClass* findClass(const std::string& name)
{
    const auto& table = classTable();
    auto it = std::find_if(table.begin(), table.end(), [&](const ControlClass& c) { return c.name == name; });
    return it == table.end() ? nullptr : &*it;
}

// Shared end of the factories. If Create failed, the object is deleted here through its own type T
// and the caller gets null.
template <class T> wxWindow* makeWindow(T* control, bool ok)
{
    if (!ok) {
        delete control;
        return nullptr;
    }
    return control;
}

// CBmpBtnClass::Create takes the text first and the parent and id last, so it cannot use the
// shared templates below.
wxWindow* createBmpBtn(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text)
{
    auto* c = new CBmpBtnClass;
    return makeWindow(c, c->Create(text, style, rect, parent, id));
}

// The window text of the description is dropped here, as this Create has no parameter for it.
wxWindow* createEdit(wxWindow* parent, int id, const wxRect& rect, long style, const wxString&)
{
    auto* c = new CEditCtrl;
    return makeWindow(c, c->Create(style, rect, parent, id));
}

wxWindow* createImageList(wxWindow* parent, int id, const wxRect& rect, long style, const wxString&)
{
    auto* c = new CImageListCtrl;
    return makeWindow(c, c->Create(parent, id, rect, style));
}

wxWindow* createBrushDraw(wxWindow* parent, int id, const wxRect& rect, long style, const wxString&)
{
    auto* c = new CBrushDrawCtrl;
    return makeWindow(c, c->Create(parent, id, rect, style));
}

// The sliders and curve editors are made as (parent, id, rectangle, style, text).
template <class T>
wxWindow* createSlider(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text)
{
    auto* c = new T;
    return makeWindow(c, c->Create(parent, id, rect, style, text));
}

// The point controls and the histogram: (parent, id, rectangle, style).
template <class T>
wxWindow* createPlain(wxWindow* parent, int id, const wxRect& rect, long style, const wxString&)
{
    auto* c = new T;
    return makeWindow(c, c->Create(parent, id, rect, style));
}

} // namespace

// A second registration of a name never replaces the first; it only reports whether the factories
// match.
bool RegisterControlClass(const std::string& name, ControlFactory factory)
{
    if (const ControlClass* known = findClass(name))
        return known->factory == factory;
    // The table keeps the library's order whichever folder registers first.
    auto& table = classTable();
    // Finds the first entry that ranks higher and inserts before it. With ranks 0 and 4 in the
    // table, a class of rank 1 goes between them. Unlisted names share the top rank, so they
    // gather at the end in the order they came, and a listed class registered later still goes in
    // front of them.
    const auto at = std::find_if(table.begin(), table.end(),
                                 [&](const ControlClass& c) { return libraryRank(c.name) > libraryRank(name); });
    table.insert(at, ControlClass{name, factory});
    return true;
}

bool IsControlClassRegistered(const std::string& name)
{
    return findClass(name) != nullptr;
}

std::vector<std::string> RegisteredControlClasses()
{
    std::vector<std::string> names;
    for (const ControlClass& c : classTable())
        names.push_back(c.name);
    return names;
}

wxWindow* CreateControlByClass(const std::string& name, wxWindow* parent, int id, const wxRect& rect, long style,
                               const wxString& text)
{
    const ControlClass* c = findClass(name);
    // Without a parent no factory runs, and the caller gets null just as for an unknown name.
    return c && parent ? c->factory(parent, id, rect, style, text) : nullptr;
}

} // namespace qm

bool RegisterControlClasses()
{
    // The classes of this folder; the colour controls register theirs with
    // qm::RegisterColorControlClasses, and every class takes its place in
    // the library's order. The classes of the other controls join as they
    // are built.
    static const std::pair<const char*, qm::ControlFactory> classes[] = {
        {qm::kClassBmpBtn, qm::createBmpBtn},
        {qm::kClassSliderBarCtrl, qm::createSlider<CSliderBarCtrl>},
        {qm::kClassCurver, qm::createSlider<CCurverCtrl>},
        {qm::kClassEdit, qm::createEdit},
        {qm::kClassBrushDraw, qm::createBrushDraw},
        {qm::kClassImageList, qm::createImageList},
        {qm::kClassTLCurver, qm::createSlider<CTLCurverCtrl>},
        {qm::kClassLight, qm::createPlain<CLightCtrl>},
        {qm::kClassSliderCtrlBar, qm::createSlider<CSliderCtrlBar>},
        {qm::kClassShadowEye, qm::createPlain<CShadowEyeCtrl>},
        {qm::kClassSliderCtrlEdit, qm::createSlider<CSliderCtrlEdit>},
        {qm::kClassHistogram, qm::createPlain<CHistogramCtrl>},
    };
    // Each pass overwrites the result, so only the last entry, the histogram, decides it.
    bool result = false;
    for (const auto& [name, factory] : classes)
        result = qm::RegisterControlClass(name, factory);
    return result;
}
