#pragma once
// CMenuXP: the popup menu in which a tool group offers its sub-tools, each
// entry with the sub-tool's picture and name, the current one marked.
//
// GTK draws its menus itself, so the entries are wx menu items with a
// bitmap: the icon column (twice the entry height wide) holding the black
// check square in its left half and the picture in its right half. What
// GTK does not let us draw: the highlight image (GTK highlights the entry
// its own way), the embossed picture of a disabled entry (GTK greys it),
// and the menu font and colours (the theme's).

#include "ui/controls/control_ids.h"

#include <wx/bitmap.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

class CMenuXPItem
{
public:
    CMenuXPItem() = default;
    virtual ~CMenuXPItem() = default;

    // The picture file laid over the menu colour (image) and over the
    // highlight colour (highlight image); a picture that cannot be read is
    // reported and leaves the images empty.
    static std::unique_ptr<CMenuXPItem> FromPicture(int id, const wxString& text, const std::string& path);

    uint32_t m_signature = qm::kMenuXPSignature;
    int m_id = 0;
    bool m_separator = false;
    bool m_sideBar = false;
    bool m_imageOnly = false;
    wxString m_text;
    wxBitmap m_image;
    wxBitmap m_highlightImage;
    int m_iconSize = qm::kMenuXPIconSize;
};

class CMenuXP : public wxMenu
{
public:
    // Entry flags of AppendItem.
    static constexpr unsigned kChecked = 0x8;
    static constexpr unsigned kGrayed = 0x1;

    CMenuXP() = default;
    ~CMenuXP() override = default;

    // Appends the entry; the menu owns the record from now on.
    void AppendItem(unsigned flags, std::unique_ptr<CMenuXPItem> item);
    // The record of an entry by its command id, or null.
    const CMenuXPItem* FindItemData(int id) const;
    // The menu's own item of an entry by its command id, or null. wx menus
    // take ids below 32767 only: the items get ids of their own and the
    // records keep the command ids (40000 + index) that Track answers.
    wxMenuItem* FindEntry(int id) const;
    // Opens the menu at the window's point; the chosen entry's id, or 0.
    int Track(wxWindow* owner, const wxPoint& point);

    // The bitmap an entry shows: its icon column (2h by h, h = image height
    // + 4) with the check square centred at (h / 2, h / 2) when checked and
    // the image in the right half, 2 pixels in from its edges.
    static wxBitmap EntryBitmap(const CMenuXPItem& item, bool checked);

private:
    static constexpr int kFirstItemId = 1000;
    std::vector<std::unique_ptr<CMenuXPItem>> m_items;
};
