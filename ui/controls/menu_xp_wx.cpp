/*
 * Builds popup menu entries as wx items, each carrying one bitmap into which the check square and
 * the picture are painted. The command ids live in the records, while the wx items get ids counted
 * from kFirstItemId in the order of m_items, so an entry's position links the two. AppendItem
 * creates both sides together, and FindEntry and Track convert between them.
 */
#include "ui/controls/menu_xp_wx.h"

#include "render/images/dib_helpers_wx.h"
#include "ui/controls/color_ref.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/window.h>

// GLib's object calls: GTK hides menu pictures unless an item asks to show
// them.
#include <glib-object.h>

namespace {

uint32_t systemArgb(wxSystemColour which)
{
    return qm::ArgbFromColorRef(qm::ColorRefFromColour(wxSystemSettings::GetColour(which)));
}

} // namespace

std::unique_ptr<CMenuXPItem> CMenuXPItem::FromPicture(int id, const wxString& text, const std::string& path)
{
    auto item = std::make_unique<CMenuXPItem>();
    item->m_id = id;
    item->m_text = text;
    item->m_image = LoadImageAsBitmap(path, systemArgb(wxSYS_COLOUR_MENU), true, 0);
    // Loaded only after the first load worked, so that an unreadable file is reported once and not
    // twice.
    if (item->m_image.IsOk())
        item->m_highlightImage = LoadImageAsBitmap(path, systemArgb(wxSYS_COLOUR_HIGHLIGHT), true, 0);
    return item;
}

// With a 16 pixel high image h is 20 and the column 40 by 20: the check square covers x and y from
// 7 to 12, the picture x from 22 to 37 and y from 2 to 17. A wider picture is cropped, not scaled.
wxBitmap CMenuXP::EntryBitmap(const CMenuXPItem& item, bool checked)
{
    const int imageHeight = item.m_image.IsOk() ? item.m_image.GetHeight() : item.m_iconSize;
    const int h = imageHeight + 4;
    // A transparent column so that the theme's menu background shows.
    wxImage column(2 * h, h);
    column.SetAlpha();
    std::fill_n(column.GetAlpha(), 2 * h * h, static_cast<unsigned char>(0));
    if (checked) {
        const int x0 = h / 2 - 3;
        const int y0 = h / 2 - 3;
        for (int y = y0; y < y0 + 6; ++y) {
            for (int x = x0; x < x0 + 6; ++x) {
                column.SetRGB(x, y, 0, 0, 0);
                column.SetAlpha(x, y, 255);
            }
        }
    }
    if (item.m_image.IsOk()) {
        wxImage picture = item.m_image.ConvertToImage();
        const int w = std::min(picture.GetWidth(), h - 4);
        const int ph = std::min(picture.GetHeight(), h - 4);
        for (int y = 0; y < ph; ++y) {
            for (int x = 0; x < w; ++x) {
                column.SetRGB(h + 2 + x, 2 + y, picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
                column.SetAlpha(h + 2 + x, 2 + y, picture.HasAlpha() ? picture.GetAlpha(x, y) : 255);
            }
        }
    }
    return wxBitmap(column, 32);
}

namespace {

// GTK 3 shows a menu item's picture only when the item always shows it (its
// desktop setting for menu pictures is off and ignored).
void showPicture(wxMenuItem* entry)
{
#ifdef __WXGTK__
    auto* widget = reinterpret_cast<GObject*>(entry->GetMenuItem());
    // GLib warns when a property is set that the class lacks, so it is looked up first.
    if (widget && g_object_class_find_property(G_OBJECT_GET_CLASS(widget), "always-show-image"))
        g_object_set(widget, "always-show-image", TRUE, nullptr);
#else
    (void)entry;
#endif
}

} // namespace

void CMenuXP::AppendItem(unsigned flags, std::unique_ptr<CMenuXPItem> item)
{
    if (!item)
        return;
    auto* entry = new wxMenuItem(this, kFirstItemId + static_cast<int>(m_items.size()), item->m_text);
    entry->SetBitmap(EntryBitmap(*item, (flags & kChecked) != 0));
    Append(entry);
    // Has to follow Append: wxGTK creates the entry's widget there.
    showPicture(entry);
    if (flags & kGrayed)
        entry->Enable(false);
    // Pushed last, because the id above takes the size before the push as this entry's index.
    m_items.push_back(std::move(item));
}

const CMenuXPItem* CMenuXP::FindItemData(int id) const
{
    for (const auto& item : m_items) {
        if (item->m_id == id && item->m_signature == qm::kMenuXPSignature)
            return item.get();
    }
    return nullptr;
}

wxMenuItem* CMenuXP::FindEntry(int id) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->m_id == id)
            return FindItem(kFirstItemId + static_cast<int>(i));
    }
    return nullptr;
}

// The wx id 1002 gives index 2 and that record's command id. A menu closed without a choice
// answers wxID_NONE, which is negative after the subtraction and so ends as 0.
int CMenuXP::Track(wxWindow* owner, const wxPoint& point)
{
    if (!owner)
        return 0;
    const int chosen = owner->GetPopupMenuSelectionFromUser(*this, point) - kFirstItemId;
    if (chosen < 0 || chosen >= static_cast<int>(m_items.size()))
        return 0;
    return m_items[static_cast<size_t>(chosen)]->m_id;
}
