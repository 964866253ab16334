/*
 * Turns the flat rows of the menu table into a nested wx menu bar in one pass. A stack holds the
 * popups begun and not yet ended, and its top takes the items, separators and submenus. The table
 * must be balanced: a row other than a popup's start reads the top of the stack, which must not be
 * empty.
 */
#include "app/main_menu_wx.h"

#include "platform/command_ids_wx.h"
#include "app/core/main_menu.h"

#include <wx/menu.h>

#include <vector>

namespace qm {

MainMenuBar BuildMainMenuBar()
{
    MainMenuBar built;
    built.bar = new wxMenuBar();
    struct Open
    {
        wxMenu* menu;
        wxString title;
    };
    std::vector<Open> open;
    int topLevel = 0;
    for (const MenuRow& row : mainMenuRows()) {
        switch (row.kind) {
        case MenuRowKind::BeginPopup:
            open.push_back({new wxMenu(), wxString::FromUTF8(row.text)});
            break;
        // A popup is attached only when it ends: rows Begin A, Begin B, End, End put B into A
        // first, then A on the bar.
        case MenuRowKind::EndPopup: {
            Open done = open.back();
            open.pop_back();
            if (open.empty()) {
                // topLevel counts the popups already on the bar, so here it is the index this one
                // is about to get.
                if (topLevel == kPaintFilterMenuIndex)
                    built.paintFilter = done.menu;
                built.bar->Append(done.menu, done.title);
                ++topLevel;
            } else {
                open.back().menu->AppendSubMenu(done.menu, done.title);
            }
            break;
        }
        case MenuRowKind::Separator:
            open.back().menu->AppendSeparator();
            break;
        // This popup has no end row and is never pushed, so the rows after it go on in the
        // enclosing popup.
        case MenuRowKind::RecentFiles:
            built.recentFiles = new wxMenu();
            built.recentFilesItemId =
                open.back().menu->AppendSubMenu(built.recentFiles, wxString::FromUTF8(row.text))->GetId();
            break;
        case MenuRowKind::Item:
        case MenuRowKind::CheckItem: {
            wxString label = wxString::FromUTF8(menuDisplayLabel(row));
            // wx takes an empty label for a stock item; the filter
            // placeholder has no text and no stock meaning.
            if (label.empty())
                label = " ";
            open.back().menu->Append(toolkitMenuId(row.id), label, wxEmptyString,
                                     row.kind == MenuRowKind::CheckItem ? wxITEM_CHECK : wxITEM_NORMAL);
            break;
        }
        }
    }
    return built;
}

} // namespace qm
