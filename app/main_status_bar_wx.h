#pragma once
// The main window's status bar: the status text (pane 0), the canvas zoom
// (pane 1), the lock-key indicators, and in its right half a progress
// control that long operations show while they run. A click on the bar opens
// the product's web page. Progress, hints and the zoom go through the one
// CStatusProgress (GetStatusProgress), which does nothing while no status
// bar holds it.

#include "scene/scene_view.h"

#include <wx/statusbr.h>
#include <wx/timer.h>

#include <string>

class CScene;
class wxGauge;

class CMainStatusBar : public wxStatusBar
{
public:
    explicit CMainStatusBar(wxWindow* parent);
    ~CMainStatusBar() override;

    bool IsProgressCreated() const { return m_progressCreated; }
    // The indicator panes show their text while the lock is on.
    void UpdateLockIndicators();
    // The object geometry text in pane 0 (CStatusProgress::
    // SetGeometryText) follows the scene's objects and selection from now on.
    void FollowScene(CScene& scene);

private:
    // While pane 0 shows the geometry text: the selected object's as it is
    // now, or nothing when none is selected. Other texts stay.
    void RefreshGeometryText();
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLockTimer(wxTimerEvent& event);

    int m_progressCreated = 0;
    wxTimer m_lockTimer;
    CSceneView m_sceneView;
};

class CStatusProgress
{
public:
    // Progress range 0 .. n.
    void SetRange(int n);
    // Shows the control for a position above 0 and hides it otherwise, then
    // sets the position.
    void SetPosShow(int position);
    // The text of pane 0: a tool's hint, "Press [ESC] to Stop!".
    void SetStatusText(const std::string& text);
    // An object's "Lefttop:(x,y),Size(w,h)" in pane 0 (the scene's status
    // text), which the status bar keeps up to date while it shows.
    void SetGeometryText(const std::string& text);
    // Pane 0 shows the last geometry text still (nothing wrote over it).
    bool ShowsGeometryText() const;
    // "Canvas Zoom ( %d%% )" in pane 1 with the view's zoom.
    void ShowZoom();

    // The status bar that holds the control, and the control.
    void Attach(wxStatusBar* bar, wxGauge* gauge);
    void Detach(wxStatusBar* bar);
    wxStatusBar* GetStatusBar() const { return m_bar; }
    wxGauge* GetGauge() const { return m_gauge; }

private:
    wxStatusBar* m_bar = nullptr;
    wxGauge* m_gauge = nullptr;
    std::string m_geometryText;
};

// The process-wide progress control; never null.
CStatusProgress* GetStatusProgress();
