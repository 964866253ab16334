/*
 * Runs the main window's status bar and the process-wide object through which other code writes to
 * it. The bar polls the lock keys on a timer, and its first usable size creates the progress gauge
 * and attaches bar and gauge to the shared CStatusProgress. Until then, and again after the bar's
 * destructor detaches it, calls that would change the bar or gauge do nothing. Scene notifications
 * rewrite the geometry text, but only while pane 0 still shows it.
 */
#include "app/main_status_bar_wx.h"

#include "app/core/app_ids.h"
#include "app/core/status_texts.h"
#include "geometry/scene_form.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"

#include <gdk/gdk.h>
#include <wx/gauge.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>

namespace {

constexpr int kTextPane = 0;
constexpr int kZoomPane = 1;
constexpr int kPaneCount = 6;
// The lock keys change outside the program too: look twice a second.
constexpr int kLockPollMs = 500;

struct LockPane
{
    int pane;
    const char* text;
    gboolean (*isOn)(GdkKeymap* keymap);
};
// Panes 2 to 5: "CAP" twice, "NUM", "SCRL".
constexpr std::array<LockPane, 4> kLockPanes{{
    {2, qm::kCapsIndicator, gdk_keymap_get_caps_lock_state},
    {3, qm::kCapsIndicator, gdk_keymap_get_caps_lock_state},
    {4, qm::kNumIndicator, gdk_keymap_get_num_lock_state},
    {5, qm::kScrollIndicator, gdk_keymap_get_scroll_lock_state},
}};

} // namespace

CMainStatusBar::CMainStatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE), m_lockTimer(this)
{
    // Each pane as wide as the longest text it shows, plus its border.
    auto widthOf = [this](const char* text) { return GetTextExtent(wxString::FromUTF8(text)).x + 12; };
    // The -1 gives pane 0 whatever width the five fixed panes leave over.
    const int widths[kPaneCount] = {
        -1,
        widthOf("Canvas Zoom ( 10000% )"),
        widthOf(qm::kCapsIndicator),
        widthOf(qm::kCapsIndicator),
        widthOf(qm::kNumIndicator),
        widthOf(qm::kScrollIndicator),
    };
    SetFieldsCount(kPaneCount, widths);
    SetStatusText(wxString::FromUTF8(qm::kZoomPaneInitialText), kZoomPane);
    UpdateLockIndicators();
    Bind(wxEVT_SIZE, &CMainStatusBar::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CMainStatusBar::OnLeftDown, this);
    Bind(wxEVT_TIMER, &CMainStatusBar::OnLockTimer, this);
    m_lockTimer.Start(kLockPollMs);
}

CMainStatusBar::~CMainStatusBar()
{
    m_lockTimer.Stop();
    // The shared object outlives the bar, so it must drop its pointers here or later calls would
    // reach a destroyed window.
    GetStatusProgress()->Detach(this);
}

void CMainStatusBar::UpdateLockIndicators()
{
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    for (const LockPane& lock : kLockPanes) {
        // Without a keymap each lock counts as off and its pane is emptied.
        const bool on = keymap && lock.isOn(keymap);
        const wxString text = on ? wxString::FromUTF8(lock.text) : wxString();
        // Written only on a change, so the poll does not repaint unchanged panes twice a second.
        if (GetStatusText(lock.pane) != text)
            SetStatusText(text, lock.pane);
    }
}

void CMainStatusBar::FollowScene(CScene& scene)
{
    // Undo, redo, a deselection and every edit of the objects announce one
    // of these codes.
    m_sceneView.m_codes = {qm::kNotifyPixels, qm::kNotifyObjects, qm::kNotifyEditing};
    m_sceneView.SetRefreshCallback([this] { RefreshGeometryText(); });
    m_sceneView.Attach(&scene);
}

void CMainStatusBar::RefreshGeometryText()
{
    CScene* scene = m_sceneView.GetScene();
    CStatusProgress* status = GetStatusProgress();
    // Leaves pane 0 alone when no scene is attached, when another bar holds the shared object, or
    // when a hint has replaced the geometry text.
    if (!scene || status->GetStatusBar() != this || !status->ShowsGeometryText())
        return;
    CGraphObject* selected = scene->GetSelectedObject();
    // With nothing selected the remembered text becomes empty too, so this method then stays idle
    // until someone calls SetGeometryText with a text again.
    status->SetGeometryText(selected ? scene->ObjectGeometryText(*selected) : std::string());
}

void CMainStatusBar::OnSize(wxSizeEvent& event)
{
    // Skipped first, so that wxStatusBar's own size handling still runs on the early return below.
    event.Skip();
    const wxSize client = GetClientSize();
    // A size event can come before the bar has any height; the gauge then waits for a later one.
    // For a client width of 801, left is 400 and the gauge is 401 wide.
    if (m_progressCreated || client.y <= 0)
        return;
    // Created once, hidden, over the right half; later resizes leave it.
    const int left = client.x / 2;
    auto* gauge = new wxGauge(this, qm::kProgressControlId, qm::kProgressDefaultRange, wxPoint(left, 0),
                              wxSize(client.x - left, client.y), wxGA_HORIZONTAL);
    gauge->Hide();
    gauge->SetValue(0);
    m_progressCreated = 1;
    GetStatusProgress()->Attach(this, gauge);
}

void CMainStatusBar::OnLeftDown(wxMouseEvent& event)
{
    wxLaunchDefaultBrowser(wxString::FromUTF8(qm::kProductPageUrl));
    event.Skip();
}

void CMainStatusBar::OnLockTimer(wxTimerEvent&)
{
    UpdateLockIndicators();
}

void CStatusProgress::Attach(wxStatusBar* bar, wxGauge* gauge)
{
    m_bar = bar;
    m_gauge = gauge;
}

void CStatusProgress::Detach(wxStatusBar* bar)
{
    // Only the bar that is attached can detach, so an old bar destroyed after a new one took over
    // does not cut the new one off.
    if (m_bar != bar)
        return;
    m_bar = nullptr;
    m_gauge = nullptr;
}

void CStatusProgress::SetRange(int n)
{
    if (m_gauge)
        m_gauge->SetRange(n);
}

void CStatusProgress::SetPosShow(int position)
{
    if (!m_gauge)
        return;
    // With a range of 100, position 150 shows a full gauge, and 0 or -5 hides it and resets it to
    // 0.
    m_gauge->Show(position > 0);
    // wx refuses a value outside its range (the progress control clamps).
    m_gauge->SetValue(std::clamp(position, 0, m_gauge->GetRange()));
    // Long operations run on the UI thread: show the step now.
    m_gauge->Update();
}

void CStatusProgress::SetStatusText(const std::string& text)
{
    if (!m_bar)
        return;
    m_bar->SetStatusText(wxString::FromUTF8(text), kTextPane);
    // Repaints at once, since a long operation on the UI thread would hold back the normal paint.
    m_bar->Update();
}

void CStatusProgress::SetGeometryText(const std::string& text)
{
    // SetStatusText leaves m_geometryText as it is, so the new text is remembered in a second
    // step, even when no bar is attached.
    SetStatusText(text);
    m_geometryText = text;
}

bool CStatusProgress::ShowsGeometryText() const
{
    // Comparing with the pane itself notices any other writer, without that writer having to
    // report the change.
    return m_bar && !m_geometryText.empty() && m_bar->GetStatusText(kTextPane).utf8_string() == m_geometryText;
}

void CStatusProgress::ShowZoom()
{
    if (!m_bar)
        return;
    m_bar->SetStatusText(wxString::FromUTF8(qm::FormatZoomText(GetSceneForm()->GetZoom())), kZoomPane);
    m_bar->Update();
}

CStatusProgress* GetStatusProgress()
{
    // Built on the first call and kept until the program exits, so callers may hold the pointer.
    static CStatusProgress progress;
    return &progress;
}
