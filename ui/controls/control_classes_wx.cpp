#include "ui/controls/control_classes_wx.h"

#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/brush_draw_ctrl_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/curver_ctrl_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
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

const ControlClass* findClass(const std::string& name)
{
    const auto& table = classTable();
    auto it = std::find_if(table.begin(), table.end(), [&](const ControlClass& c) { return c.name == name; });
    return it == table.end() ? nullptr : &*it;
}

template <class T> wxWindow* makeWindow(T* control, bool ok)
{
    if (!ok) {
        delete control;
        return nullptr;
    }
    return control;
}

wxWindow* createBmpBtn(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text)
{
    auto* c = new CBmpBtnClass;
    return makeWindow(c, c->Create(text, style, rect, parent, id));
}

wxWindow* createEdit(wxWindow* parent, int id, const wxRect& rect, long style, const wxString&)
{
    auto* c = new CEditCtrl;
    return makeWindow(c, c->Create(style, rect, parent, id));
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

} // namespace

bool RegisterControlClass(const std::string& name, ControlFactory factory)
{
    if (const ControlClass* known = findClass(name))
        return known->factory == factory;
    classTable().push_back(ControlClass{name, factory});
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
    return c && parent ? c->factory(parent, id, rect, style, text) : nullptr;
}

} // namespace qm

bool RegisterControlClasses()
{
    // In the library's order; the classes of the other controls join this
    // table as they are built.
    static const std::pair<const char*, qm::ControlFactory> classes[] = {
        {qm::kClassBmpBtn, qm::createBmpBtn},
        {qm::kClassSliderBarCtrl, qm::createSlider<CSliderBarCtrl>},
        {qm::kClassCurver, qm::createSlider<CCurverCtrl>},
        {qm::kClassEdit, qm::createEdit},
        {qm::kClassBrushDraw, qm::createBrushDraw},
        {qm::kClassTLCurver, qm::createSlider<CTLCurverCtrl>},
        {qm::kClassSliderCtrlBar, qm::createSlider<CSliderCtrlBar>},
        {qm::kClassSliderCtrlEdit, qm::createSlider<CSliderCtrlEdit>},
    };
    bool result = false;
    for (const auto& [name, factory] : classes)
        result = qm::RegisterControlClass(name, factory);
    return result;
}
