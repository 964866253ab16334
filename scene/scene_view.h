#pragma once
// The scene observer that every window showing scene data embeds: it
// registers the window with the scene, announces the window's own changes
// to the other observers, is told of theirs (and refreshes its owner when
// the code is one it listens to), and keeps the window's placement across
// runs in a data blob named after the window.

#include "platform/int_geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CScene;
class CTCItem;

namespace qm {

// The window a placement is restored to and stored from (the wx side is
// scene/scene_view_wx.h).
class PlacementWindow
{
public:
    virtual ~PlacementWindow() = default;
    virtual std::string GetCaption() const = 0;
    // A child window moves inside its parent; a top-level one on the screen.
    virtual bool IsChild() const = 0;
    // The window rectangle in screen coordinates.
    virtual Rect GetScreenRect() const = 0;
    // Moves and sizes to the screen rectangle (a child with a repaint).
    virtual void MoveTo(const Rect& screenRect) = 0;
    virtual void Show(bool show) = 0;
};

} // namespace qm

// A window's saved placement: blob "<name>" of 20 bytes (left, top, right,
// bottom, visible).
class CScenePlacement
{
public:
    // Nothing without a name.
    void Save() const;
    // 1 when a blob of exactly 20 bytes was read into the rectangle and the
    // visible flag; 0 without a name, without a blob, for another length,
    // and always for the window named "Scene".
    int Load();
    // The stored placement (the saved top-left only, with keep-size), shown
    // or hidden by its flag; else the default rectangle, shown; else nothing.
    void Apply(qm::PlacementWindow& window, const qm::Rect* defaultRect);

    std::string m_name;
    int32_t m_keepSize = 0;
    qm::Rect m_rect;
    int32_t m_visible = 0;
};

class CSceneView
{
public:
    // Listens to [3] (every code), not attached, empty placement.
    CSceneView();
    // Leaves the scene and saves the placement: the owner stores its
    // rectangle and visible flag before.
    virtual ~CSceneView();
    CSceneView(const CSceneView&) = delete;
    CSceneView& operator=(const CSceneView&) = delete;

    // Keeps the scene and registers with it.
    void Attach(CScene* scene);
    // Joins the scene's second view list, which no notification reaches: the
    // view knows its scene, and its window is refreshed by another window.
    void AttachSecondary(CScene* scene);
    // The scene is going: forget it without calling it again.
    void Detach() { m_scene = nullptr; }
    CScene* GetScene() const { return m_scene; }
    // Tells every other observer of the attached scene.
    int NotifyOthers(int code);
    // The owner's refresh once when the code is listed or 3 is; 1 when it ran.
    int Dispatch(int code);
    void SetOffsetAndRefresh(qm::Point offset);
    CTCItem* GetObjectTreeRoot() const;

    // The placement is named after the window's caption (the given name when
    // the caption is empty) and applied to the window.
    void AttachWindow(qm::PlacementWindow& window, const qm::Rect* defaultRect, const std::string& name);
    void SetPlacementVisible(int flag) { m_placement.m_visible = flag; }
    void StoreWindowRect(qm::PlacementWindow& window) { m_placement.m_rect = window.GetScreenRect(); }

    // The owner's refresh: the callback unless an owner overrides it.
    virtual void OnSceneRefresh();
    void SetRefreshCallback(std::function<void()> callback) { m_refresh = std::move(callback); }

    std::vector<int32_t> m_codes{3};
    CScenePlacement m_placement;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;

private:
    CScene* m_scene = nullptr;
    std::function<void()> m_refresh;
};
