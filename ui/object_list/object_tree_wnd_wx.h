#pragma once
// The window that paints the object tree: striped rows, the eye buttons,
// labels (red while selected) and thumbnails of each object's rendered
// pixels. It listens to every scene notification, selects objects on
// clicks, toggles their visibility with the eye, offers the z-order,
// delete and conversion commands on the right button, and tells its parent
// the height of its rows whenever that changes (notification 100).

#include "scene/scene_view.h"
#include "ui/object_list/object_list_icons_wx.h"
#include "ui/object_list/object_tree.h"

#include <wx/font.h>
#include <wx/window.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class CGraphObject;
class CScene;
class wxMenu;

namespace qm {

// Label widths in the row font (labels repeat, so they are measured once).
class WxTreeTextMetrics : public TreeTextMetrics
{
public:
    explicit WxTreeTextMetrics(const wxWindow& window, const wxFont& font) : m_window(window), m_font(font) {}
    int textWidth(const std::string& text) const override;

private:
    const wxWindow& m_window;
    const wxFont& m_font;
    mutable std::unordered_map<std::string, int> m_widths;
};

// A thumbnail kept until the object's pixels or its background change.
struct TreeThumbnail
{
    uint64_t version = 0;
    uint32_t background = 0;
    int width = 0;
    wxBitmap bitmap;
};

} // namespace qm

class CObjectTreeWnd : public wxWindow
{
public:
    CObjectTreeWnd();
    ~CObjectTreeWnd() override;

    // A visible child; the scene view is attached to the scene first (the
    // list window does it). Lays the rows out and measures them.
    bool Create(const wxString& text, const wxRect& rect, wxWindow* parent, int id);

    CSceneView& GetSceneView() { return m_view; }
    CScene* GetScene() const { return m_view.GetScene(); }
    // The root anchor before scrolling.
    void SetIndent(qm::Point indent) { m_indent = indent; }
    int GetContentHeight() const { return m_contentHeight; }

    // Every scene notification: the rows again (a changed height goes to
    // the parent) and a repaint.
    void OnSceneChanged();
    // Lays the tree out at the scroll offset and measures it; sends the
    // height to the parent when it changed.
    void LayoutAndMeasure();
    // Paints the rows into dc (the client area's size); what a repaint
    // draws into its memory bitmap.
    void PaintRows(wxDC& dc);
    qm::TreeHit HitTestAt(const wxPoint& pt);
    // The right-button menu with its states for the current selection (the
    // items carry the commands' wx ids, platform/command_ids_wx.h).
    std::unique_ptr<wxMenu> MakeContextMenu() const;
    // What a click on a row does (the mouse handler's work).
    void ClickAt(const wxPoint& pt, bool shift, bool ctrl);
    // The tooltip's text for a point ("" over labels and empty space).
    std::string TipAt(const wxPoint& pt);
    const qm::TreeThumbnail* CachedThumbnail(const CGraphObject& object) const;
    // Thumbnails built so far (what the speed check counts).
    uint64_t ThumbnailsBuilt() const { return m_thumbnailsBuilt; }

private:
    friend class WxTreeCanvas;

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void DrawStripedRows(wxDC& dc, const qm::Rect& rect, int offset);
    void announce(int code);
    const wxBitmap& thumbnailFor(const CGraphObject& object, const CPixelBuffer& pixels, int width,
                                 uint32_t background);

    CSceneView m_view;
    wxFont m_font;
    std::unique_ptr<qm::WxTreeTextMetrics> m_metrics;
    qm::TreeButtonPatterns m_patterns;
    qm::Point m_indent{8, 8};
    int m_contentHeight = 0;
    uint32_t m_baseColor = 0;
    std::unordered_map<const CGraphObject*, qm::TreeThumbnail> m_thumbnails;
    // The objects whose rows the last paint drew: new pixels of one of them
    // (the canvas renders an edited object after this window painted the
    // edit) paint the rows again.
    std::unordered_set<const CGraphObject*> m_rowsShown;
    uint64_t m_thumbnailsBuilt = 0;
    std::string m_tip;
};
