/*
 * Builds one decorated star through the program's own windows and times edits to it. The
 * constructor draws the star, adds its decorations through the dialog's handlers and keeps the
 * resulting set as the state Restore() returns to. TimeEdits() restores once, then in each
 * iteration runs an optional untimed preparation, the edit and Settle(), filing the milliseconds
 * under a name. Median() and WorstMedian() read those lists. The benchmarks share a single star,
 * so what one leaves behind is there for the next until it is restored.
 */
#include "bench/support/user_star_wx.h"

// The heap as the program sets it up at its start.
#include "bench/support/large_block_heap.h"

#include "platform/archive.h"
#include "render/decorations/decoration.h"
#include "render/gl/gl_renderer.h"
#include "render/shading/effect_params.h"
#include "scene/objects/star_object.h"
#include "scene/scene_ids.h"
#include "tools/shape_tool_support.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/decoration/decor_pages_wx.h"
#include "ui/decoration/decoration_ids.h"

#include <wx/choice.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qm::bench {

namespace {

constexpr int kPicture = 1600;
constexpr float kOuterRadius = 500.0f;
// The second drag of the star tool gave the inner corners this ratio.
constexpr float kStarRatio = 0.557f;
constexpr uint32_t kStarColour = 0xFFAF8F00u;

// Serves as equality for decoration sets: two sets match when their stored bytes do. The cast is
// there because Serialize is called on a non-const set.
std::vector<uint8_t> setBytes(const CDecorationSet& set)
{
    return storedBytes([&set](Archive& ar) { const_cast<CDecorationSet&>(set).Serialize(ar); });
}

// Gives 0 for a kind the menu table does not hold.
int commandOfKind(int kind)
{
    for (const DecorationKindItem& item : kDecorationKindMenuItems)
        if (item.kind == kind)
            return item.command;
    return 0;
}

} // namespace

void Choose(wxWindow* window, int id, int line)
{
    // A null window, an unknown id and a control of another type all end in the quiet return
    // below.
    auto* choice = window ? dynamic_cast<wxChoice*>(window->FindWindow(id)) : nullptr;
    if (!choice)
        return;
    choice->SetSelection(line);
    // SetSelection sends no event in wx, so the choice event is built and processed by hand;
    // without it the dialog's handler would not run.
    wxCommandEvent e(wxEVT_CHOICE, id);
    e.SetEventObject(choice);
    e.SetInt(line);
    choice->GetEventHandler()->ProcessEvent(e);
}

void TypeValue(wxWindow* window, int id, double value)
{
    auto* edit = window ? dynamic_cast<CEditCtrl*>(window->FindWindow(id)) : nullptr;
    if (!edit)
        return;
    // The value goes in before the notification, so the parent finds it when told that the edit
    // has ended.
    edit->SetValue(value);
    edit->NotifyParent(CCN_END);
}

UserStar::UserStar() : m_windows(kPicture, kPicture)
{
    if (!m_windows.Ok())
        return;
    // Each step settles before the next, and the decoration page is asked for anew after each
    // added decoration instead of being kept.
    drawStar();
    CDecorationDlg& dlg = m_windows.Decoration();
    // Add > "Shadow": before the face, behind it.
    dlg.RunCommand(commandOfKind(kDecorationShadow));
    m_windows.Settle();
    Choose(dlg.GetDecorPage(), kIdPageType, kShadowCast);
    m_windows.Settle();
    Select(1);
    Choose(&dlg, kIdBorderStyle, kEffect3DStyle);
    m_windows.Settle();
    // Add > "Edge": between them, then moved in front of the face.
    dlg.RunCommand(commandOfKind(kDecorationEdge));
    m_windows.Settle();
    Choose(dlg.GetDecorPage(), kIdPageType, kEdgeInner);
    m_windows.Settle();
    dlg.MoveBack();
    m_windows.Settle();
    Choose(&dlg, kIdBorderStyle, kEffectConcaveConvex);
    m_windows.Settle();
    CGraphObject* star = m_windows.Scene().GetSelectedObject();
    // Three stands for shadow, face and edge; any other count leaves the star not Ok, and no set
    // is kept.
    m_ok = star && star->GetDecorationSet().GetCount() == 3;
    if (m_ok)
        m_made = star->GetDecorationSet();
}

void UserStar::drawStar()
{
    // As the star tool draws it: two drags, the outline added as one step
    // in the current material, selected.
    CMaterial gold;
    gold.m_color = kStarColour;
    m_windows.SetMaterial(gold);
    // cos(36 degrees) times the outer radius is the distance to the middle of a pentagon's side,
    // about 404.5 here; the ratio 0.557 brings the inner corners to about 225.3.
    const float inner = kOuterRadius * std::cos(3.14159265f / 5.0f) * kStarRatio;
    CPathFrame path;
    path.SetClosed(1);
    BuildStarPath(path, CPointF(kPicture / 2.0f, kPicture / 2.0f), kOuterRadius, inner, 5, 0.0f, 0.0f);
    auto star = std::make_unique<CStarObject>(path, CPaintBrush());
    star->SetSize(kOuterRadius);
    star->Refresh();
    star->CenterOrigin();
    star->SetParameters(kStarRatio, 5, 0.0f, 0.0f, 0);
    AddCreatedObject(m_windows.Tools(), std::move(star));
    m_windows.Settle();
}

CTransformPage* UserStar::TransformPage() const
{
    CAttributeDlg* attribute = m_windows.Attribute();
    return attribute ? attribute->GetTransformPage() : nullptr;
}

void UserStar::Select(int line)
{
    Dlg().SelectLine(line);
    m_windows.Settle();
}

// Puts back the skew, the trapezoid warp and the decoration set, and nothing else: an edit to
// another property of the star stays. An unchanged star is neither written to nor announced to the
// views.
void UserStar::Restore()
{
    CGraphObject& star = Star();
    const bool warped = star.m_skew != CPointF(0.0f, 0.0f) || star.m_trapezoidWarp != CPointF(0.0f, 0.0f);
    if (warped || setBytes(star.GetDecorationSet()) != setBytes(m_made)) {
        star.m_skew = CPointF(0.0f, 0.0f);
        star.m_trapezoidWarp = CPointF(0.0f, 0.0f);
        star.SetDecorationSet(m_made);
        m_windows.Scene().NotifyViews(nullptr, kNotifyObjects);
    }
    m_windows.Settle();
}

void UserStar::KeepOnlyNow()
{
    // The memos go too: an edit to a value the earlier iterations drew must
    // not find their casts, heights or reliefs, which the user's first such
    // edit would not.
    m_windows.Scene().GetObjectViews().forgetKeptRenders();
    Star().Invalidate(1);
    // Marks a frame as pending, so that Settle() waits until it has been shown.
    m_windows.Canvas().Redraw();
    m_windows.Settle();
}

// Times a clone in views of its own, so nothing the scene's views have kept shortens the render.
// The context is made current before the clock starts, and the clone is forgotten after it stops,
// while clone and views both still exist.
double UserStar::WholeRenderMs()
{
    std::unique_ptr<CGraphObject> copy = Star().Clone();
    ObjectViews fresh;
    SceneGlSide* gl = m_windows.Scene().GetGlSide();
    fresh.setDevice(&gl->Device());
    gl->Renderer().GetSurface()->makeCurrent(kHiddenTarget);
    const auto start = std::chrono::steady_clock::now();
    fresh.render(*copy);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    fresh.forget(*copy);
    return ms;
}

UserStar* TheUserStar()
{
    // Made on the first call and never deleted, so its windows are not torn down during static
    // destruction. A failed construction is not tried again: later calls return null too.
    static auto* star = new UserStar;
    return star->Ok() ? star : nullptr;
}

std::map<std::string, std::vector<double>>& EditTimes()
{
    static std::map<std::string, std::vector<double>> times;
    return times;
}

// Sorts its own copy, so the caller's order stays. An even count averages the middle pair: 4, 1,
// 3, 2 gives 2.5. The -1 for no values cannot be mistaken for a time.
double Median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double WorstMedian(const std::vector<std::string>& names)
{
    double worst = -1.0;
    // Names without recorded times are skipped; if none has any, the result stays -1.
    for (const std::string& name : names) {
        const auto it = EditTimes().find(name);
        if (it != EditTimes().end())
            worst = std::max(worst, Median(it->second));
    }
    return worst;
}

void TimeEdits(benchmark::State& state, const std::string& name, const std::function<void(UserStar&, int)>& edit,
               const std::function<void(UserStar&, int)>& prepare)
{
    UserStar* s = TheUserStar();
    if (!s) {
        state.SkipWithError("no display or no GL");
        return;
    }
    ObjectViews& views = s->Windows().Scene().GetObjectViews();
    uint64_t renders = 0;
    uint64_t frames = 0;
    int n = 0;
    // Runs once, not per iteration, so edits build on each other; the iteration number lets an
    // edit choose a different value each time.
    s->Restore();
    for (auto _ : state) {
        if (prepare) {
            prepare(*s, n);
            s->Windows().Settle();
        }
        const uint64_t rendersBefore = views.renderCount();
        const uint64_t framesBefore = s->Windows().Canvas().FramesShown();
        const auto start = std::chrono::steady_clock::now();
        edit(*s, n);
        // The clock started before the edit, so the handler's own work counts along with the wait
        // for the last frame.
        const double ms = s->Windows().Settle(start);
        // The benchmark library expects seconds and uses this value when the benchmark is
        // registered with manual time.
        state.SetIterationTime(ms / 1000.0);
        // The list is not cleared here, so repeated runs under one name add to it, including the
        // library's short trial runs.
        EditTimes()[name].push_back(ms);
        renders += views.renderCount() - rendersBefore;
        frames += s->Windows().Canvas().FramesShown() - framesBefore;
        ++n;
    }
    // The floor of 1 avoids dividing by zero when no iteration ran.
    state.counters["renders_per_edit"] = static_cast<double>(renders) / std::max(1, n);
    state.counters["frames_per_edit"] = static_cast<double>(frames) / std::max(1, n);
}

} // namespace qm::bench
