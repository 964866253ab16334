#pragma once
// The wx menu bar of the main window, built from the menu table (app/core/main_menu.h);
// its item ids are the commands' wx ids (platform/command_ids_wx.h).

class wxMenu;
class wxMenuBar;

namespace qm {

struct MainMenuBar
{
    wxMenuBar* bar = nullptr;
    // The "&Paint Filter" popup the filter registry fills; its first item is
    // the "Color" popup.
    wxMenu* paintFilter = nullptr;
    // The popup the recent-file list fills, and the wx id of its item.
    wxMenu* recentFiles = nullptr;
    int recentFilesItemId = 0;
};

// A new menu bar; the caller (the frame it is set on) owns it.
MainMenuBar BuildMainMenuBar();

} // namespace qm
