#pragma once
// The text tools' option panels on the "Tool Option" page: the text
// attribute page of the text tool (text, face, size, bold and italic,
// pitch and distance, the eight alignments, symbol input, "Area Limit";
// its style kept in "Text_Attrib"), the text-arrangement page of the
// text-arrange tool (the pen modes, delete, character order and rotation,
// the seven arrangements) and the figure-edit panel (its five modes and
// delete). The first two edit a selected "Text" at once; the attribute
// page makes each edit one undo step.

#include "scene/text/text_style.h"
#include "tools/text_page_rules.h"
#include "tools/tool_option_panel_wx.h"

#include <wx/scrolwin.h>

class CButtonGridCtrl;
class CFigureEditTool;
class CScene;
class CTextArrangeTool;
class CToolManager;
class wxChoice;

namespace qm {
class TextField;
class WxToolOptionsHost;

// The symbol list: characters 33 to 255 in square cells drawn in the
// symbol face, a few a row; a click selects one and reports wxEVT_LISTBOX.
class SymbolGrid : public wxScrolled<wxWindow>
{
public:
    bool Create(wxWindow* parent, int id, const wxRect& rect);
    void SetFace(const wxString& face);
    // -1 for none; the list scrolls to it.
    void SetSelection(int line);
    int GetSelection() const { return m_selection; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    int columns() const;

    wxFont m_font;
    int m_selection = -1;
};
} // namespace qm

class CTextAttribPage : public COptionPage
{
public:
    // The style starts as "Text_Attrib" holds it (the defaults when it is
    // missing or damaged).
    CTextAttribPage(CToolManager& tools, CScene& scene);
    // Keeps the style in "Text_Attrib".
    ~CTextAttribPage() override;
    bool Create(wxWindow* parent);

    void SetTextStyle(const CTextStyle& style);
    void GetTextStyle(CTextStyle& out) const { out = m_style; }
    void SetAreaLimit(int32_t flag);
    int32_t GetAreaLimit();
    // A selected "Text": its style shown.
    void UpdateFromObject(CGraphObject* selected) override;

    // The controls to the style, kept, and applied to a selected "Text" as
    // one undo step.
    void Apply();

    CTextStyle m_style;
    int32_t m_creationMode = 0;
    int m_symbolIndex = 0;
    int m_alignIndex = 0;
    int32_t m_areaLimit = 0;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void showMode();
    void makeSymbolFont();
    void showAlignment();
    // Every change of one turn of the event loop (a keystroke, a paste that
    // replaces a selection) applied once; sooner when the user does
    // anything else first (an undo must find the keystroke's step).
    void applySoon();
    void applyWaiting();
    void OnAlignment(wxCommandEvent& event);
    void OnSizeMenu(wxCommandEvent& event);

    CToolManager& m_tools;
    CScene& m_scene;
    wxChoice* m_faces = nullptr;
    qm::TextField* m_text = nullptr;
    wxChoice* m_symbolFaces = nullptr;
    qm::SymbolGrid* m_symbols = nullptr;
    bool m_listGuard = false;
    bool m_applyPending = false;
};

class CTextArrangePage : public COptionPage
{
public:
    CTextArrangePage(CTextArrangeTool& tool, CToolManager& tools, CScene& scene);
    bool Create(wxWindow* parent);

    void SetPenMode(int32_t mode);
    int32_t GetPenMode();
    // Code 4: the selected text's arrangement shown.
    void UpdateFromObject(CGraphObject* selected) override;

    int32_t m_rotate = 0;
    int32_t m_reverse = 0;
    int32_t m_penMode = 1;
    int32_t m_arrangement = 0;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void enableButtons();
    void OnCommand(wxCommandEvent& event);

    CTextArrangeTool& m_tool;
    CToolManager& m_tools;
    CScene& m_scene;
    CButtonGridCtrl* m_penGrid = nullptr;
    CButtonGridCtrl* m_arrangeGrid = nullptr;
    // The page's own writes into the bound fields are not the user's.
    bool m_filling = false;
};

class CFigureEditPanel : public COptionPage
{
public:
    CFigureEditPanel(CFigureEditTool& tool, CToolManager& tools);
    bool Create(wxWindow* parent, CScene& scene);
    void UpdateFromObject(CGraphObject* selected) override;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void OnCommand(wxCommandEvent& event);

    CFigureEditTool& m_tool;
    CToolManager& m_tools;
    CButtonGridCtrl* m_grid = nullptr;
};

namespace qm {
// The three panels' makers under their tools' ids.
void RegisterTextToolPanels(WxToolOptionsHost& host, CToolManager& tools, CScene& scene);
} // namespace qm
