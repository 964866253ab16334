/*
 * Keeps a column of thumbnails in step with a brush library: thumbnail i shows brush i, so an edit
 * goes to the library and then to the same index of the list. Menu choices end in RunCommand and
 * double clicks in ApplySelected; both read the list's selection and check it against the
 * library's count. Questions and messages to the user go through m_services, whose entries may be
 * empty. While ImportFile runs, m_importing holds off menu commands, a second import and thumbnail
 * rebuilds. Create must come first, because it makes the list the other methods draw into.
 */
#include "ui/brush/brush_style_dlg_wx.h"

#include "platform/command_ids_wx.h"
#include "platform/data_folder.h"
#include "platform/profile_wx.h"
#include "platform/window_disabler_wx.h"
#include "ui/brush/abr_import.h"
#include "ui/brush/brush_edit_dlg_wx.h"
#include "ui/brush/brush_ids.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/image_list_ctrl_wx.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

// The window's first size (the list fills it) and place from the parent.
const wxSize kFirstClientSize(190, 360);
const wxPoint kFirstOffset(232, 64);
// The list's style: tooltips.
constexpr long kListStyle = 0x5;
// "ABR(*.ABR)|*.ABR||", matching the extension in any letter case (GTK's
// filters tell case apart, but take bracket classes).
constexpr const char* kAbrWildcard = "ABR(*.ABR)|*.[Aa][Bb][Rr]";

// The real dialogs. SetServices replaces the whole set, and an entry left empty there turns its
// action off, since the callers test each one before using it.
qm::BrushStyleServices defaultServices()
{
    qm::BrushStyleServices s;
    s.editBrush = [](wxWindow* parent, CPaintBrush& brush) { return qm::EditBrushModal(parent, brush); };
    s.askName = [](wxWindow* parent, std::string& name) { return qm::AskBrushName(parent, name); };
    s.chooseBrushFile = [](wxWindow* parent, const std::string& folder) {
        wxFileDialog dialog(parent, qm::kAbrDialogTitle, wxString::FromUTF8(folder), wxString(), kAbrWildcard,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        // An empty path makes importChosenFile stop before it stores a folder.
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
    };
    s.tell = [](wxWindow* parent, const std::string& text) {
        wxMessageBox(wxString::FromUTF8(text), qm::kBrushStyleCaption, wxOK | wxICON_INFORMATION, parent);
    };
    s.redrawMain = [] {
        if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr) {
            // Refresh only marks the window for painting; Update paints it now, before the import
            // keeps the program busy.
            top->Refresh();
            top->Update();
        }
    };
    return s;
}

} // namespace

CBrushStyleDlg::CBrushStyleDlg() : m_services(defaultServices()) {}

// Covers a deletion that does not pass through Destroy. The comparison leaves another window alone
// if that one is registered by now.
CBrushStyleDlg::~CBrushStyleDlg()
{
    if (qm::GetBrushLibrary() == this)
        qm::SetBrushLibrary(nullptr);
}

bool CBrushStyleDlg::Create(wxWindow* parent, qm::Profile* profile)
{
    // A profile passed in is only pointed to, so it must live until savePlace has written to it;
    // the fallback below belongs to the window.
    m_profile = profile;
    if (!m_profile) {
        m_ownProfile = std::make_unique<qm::WxProfile>();
        m_profile = m_ownProfile.get();
    }
    if (!wxDialog::Create(parent, qm::kBrushStyleDlgId, qm::kBrushStyleCaption, wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER | wxSYSTEM_MENU))
        return false;
    SetClientSize(kFirstClientSize);
    m_list = new CImageListCtrl;
    m_list->Create(this, qm::kIdBrushList, wxRect(wxPoint(0, 0), GetClientSize()), kListStyle);
    m_list->SetColumns(1);
    m_list->SetToolTip(qm::kBrushListTip);
    m_list->SetNotifyOwner(this);
    Bind(qm::NotifyEvent(NTF_LIST_EDIT), [this](qm::ControlNotifyEvent&) { ShowMenu(); });
    Bind(qm::NotifyEvent(NTF_LIST_APPLY), [this](qm::ControlNotifyEvent&) { ApplySelected(); });
    // Nothing to do here: the commands read the selection from the list when they need it.
    Bind(qm::NotifyEvent(NTF_LIST_SELCHANGE), [](qm::ControlNotifyEvent&) {});
    Bind(wxEVT_SIZE, &CBrushStyleDlg::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &CBrushStyleDlg::OnClose, this);
    // Must follow the list's creation and sizing, because the thumbnails are drawn for its client
    // width.
    LoadCurrentSet();

    // Where the last run left it, at the size it has; a place on no
    // display any more is not taken. The first time: beside the tool
    // palette, under the menu bar.
    const wxPoint now = parent ? parent->GetScreenPosition() + kFirstOffset : GetScreenPosition();
    // Each coordinate falls back to the first place by itself; with the parent at (100, 50) that
    // place is (332, 114).
    const wxPoint stored(m_profile->GetInt(qm::kBrushStyleCaption, qm::kBrushStyleLeftKey, now.x),
                         m_profile->GetInt(qm::kBrushStyleCaption, qm::kBrushStyleTopKey, now.y));
    // Tests the top left corner only; the rest of the window may lie outside the display.
    if (wxDisplay::GetFromPoint(stored) != wxNOT_FOUND)
        Move(stored);
    qm::SetBrushLibrary(this);
    return true;
}

// The place is read while the window still stands. The library pointer is cleared before the base
// class call, which may only queue the deletion, so nobody is handed a window that is going.
bool CBrushStyleDlg::Destroy()
{
    savePlace();
    m_library.SaveCurrentSet();
    if (qm::GetBrushLibrary() == this)
        qm::SetBrushLibrary(nullptr);
    return wxDialog::Destroy();
}

void CBrushStyleDlg::savePlace()
{
    // Written once, so a second Destroy leaves the settings alone. Without Create there is no
    // profile to write to.
    if (m_placeSaved || !m_profile)
        return;
    m_placeSaved = true;
    const wxPoint at = GetScreenPosition();
    m_profile->WriteInt(qm::kBrushStyleCaption, qm::kBrushStyleLeftKey, at.x);
    m_profile->WriteInt(qm::kBrushStyleCaption, qm::kBrushStyleTopKey, at.y);
}

void CBrushStyleDlg::SetServices(qm::BrushStyleServices services)
{
    m_services = std::move(services);
}

void CBrushStyleDlg::tell(const std::string& text)
{
    if (m_services.tell)
        m_services.tell(this, text);
}

wxBitmap CBrushStyleDlg::thumbnailOf(const CPaintBrush& brush) const
{
    // The thumbnail draws in black and prepares a stamp: a copy draws it.
    CPaintBrush shown(brush);
    wxBitmap bitmap;
    wxMemoryDC dc;
    shown.DrawThumbnail(dc, bitmap, m_list->GetCellSize(), qm::kBrushThumbnailStroke);
    return bitmap;
}

void CBrushStyleDlg::appendThumbnail(const CPaintBrush& brush)
{
    m_list->InsertImage(-1, thumbnailOf(brush));
}

void CBrushStyleDlg::redrawThumbnail(int index)
{
    if (index >= 0 && index < m_library.Count())
        m_list->ReplaceImage(index, thumbnailOf(m_library.Brushes()[static_cast<size_t>(index)]));
}

void CBrushStyleDlg::rebuildThumbnails()
{
    // Read before RemoveAll empties the list, and put back once the pictures are in again.
    const int selection = m_list->GetSelection();
    m_list->RemoveAll();
    // Kept without the limit to 1 used for the cell, because OnSize compares it with the same
    // plain difference. A limited value would never match while the list is narrower than the
    // inset, and further size events would keep asking for a rebuild.
    m_thumbnailWidth = m_list->GetClientSize().x - qm::kBrushThumbnailInset;
    // Comes before the pictures are added, since thumbnailOf draws at the list's cell size.
    m_list->SetCellSize(std::max(1, m_thumbnailWidth), qm::kBrushThumbnailHeight);
    for (const CPaintBrush& brush : m_library.Brushes())
        appendThumbnail(brush);
    m_list->SetSelection(selection);
    m_list->ShowItem(m_list->GetSelection());
}

void CBrushStyleDlg::LoadCurrentSet()
{
    showLoadedSet(m_library.LoadCurrentSet());
}

void CBrushStyleDlg::showLoadedSet(bool readable)
{
    m_list->RemoveAll();
    rebuildThumbnails();
    // A newly loaded set starts at its first brush, whatever selection rebuildThumbnails carried
    // over.
    m_list->SetSelection(0);
    m_list->ShowItem(0);
    if (!readable)
        tell("The brush set \"" + m_library.CurrentSetName() +
             "\" could not be read; it shows no brush and its file is kept as it is.");
}

void CBrushStyleDlg::switchSet(const qm::BrushSetInfo& set)
{
    const bool wait = set.command != qm::kCmdBrushSetSolid && set.command != qm::kCmdBrushSetPhotoshop;
    {
        // Lives in this block only, so the busy cursor is gone before importChosenFile can open
        // its dialog.
        std::unique_ptr<wxBusyCursor> busy = wait ? std::make_unique<wxBusyCursor>() : nullptr;
        // The shown set is saved, the other one loaded.
        const bool readable = m_library.SwitchTo(set.fileName);
        showLoadedSet(readable);
    }
    // A Photoshop set that comes up empty leads straight to the choice of a file to import.
    if (set.command == qm::kCmdBrushSetPhotoshop && m_library.Count() == 0)
        importChosenFile();
}

// The result says whether the number was taken as a command, not whether something changed: an
// edit without a selection or one that is cancelled still gives true.
bool CBrushStyleDlg::RunCommand(int command)
{
    if (m_importing)
        return false;
    const int selection = m_list->GetSelection();
    // Checked against the library, not the list, because the index goes straight into Brushes().
    const bool selected = selection >= 0 && selection < m_library.Count();
    if (const qm::BrushSetInfo* set = qm::FindBrushSet(command)) {
        switchSet(*set);
        return true;
    }
    switch (command) {
    case qm::kCmdBrushEdit:
        if (selected) {
            // The editor works on a copy, so after a cancel neither the library nor the thumbnail
            // has changed.
            CPaintBrush brush = m_library.Brushes()[static_cast<size_t>(selection)];
            if (m_services.editBrush && m_services.editBrush(this, brush)) {
                m_library.Replace(selection, brush, false);
                redrawThumbnail(selection);
            }
        }
        return true;
    case qm::kCmdBrushRename:
        if (selected) {
            std::string name = m_library.Brushes()[static_cast<size_t>(selection)].m_name;
            if (m_services.askName && m_services.askName(this, name)) {
                m_library.Rename(selection, name);
                redrawThumbnail(selection);
            }
        }
        return true;
    case qm::kCmdBrushAdd: {
        CPaintBrush brush;
        if (m_services.editBrush && m_services.editBrush(this, brush)) {
            // Both appends go to the end, which keeps the new brush and its thumbnail at the same
            // index.
            m_library.Append(brush);
            appendThumbnail(brush);
        }
        return true;
    }
    case qm::kCmdBrushImport:
        importChosenFile();
        return true;
    case qm::kCmdBrushRemove:
        // The picture goes only if the library did remove the brush. Otherwise, with brushes A, B,
        // C and the removal of B refused, the list would show A, C and index 1 would picture C but
        // mean B.
        if (selected && m_library.Remove(selection))
            m_list->RemoveImage(selection);
        return true;
    case qm::kCmdBrushNothing:
        return true;
    default:
        return false;
    }
}

void CBrushStyleDlg::ShowMenu()
{
    wxMenu menu;
    const std::pair<int, const char*> items[] = {{qm::kCmdBrushEdit, qm::kBrushEditText},
                                                 {qm::kCmdBrushRename, qm::kBrushRenameText},
                                                 {qm::kCmdBrushAdd, qm::kBrushAddText},
                                                 {qm::kCmdBrushImport, qm::kBrushImportText},
                                                 {qm::kCmdBrushRemove, qm::kBrushRemoveText}};
    // The items carry toolkit ids; programCommandId turns the chosen one back into the number
    // RunCommand knows.
    for (const auto& [command, text] : items)
        menu.Append(qm::toolkitMenuId(command), text);
    menu.AppendSeparator();
    for (const qm::BrushSetInfo& set : qm::kBrushSets) {
        wxMenuItem* item = menu.AppendCheckItem(qm::toolkitMenuId(set.command), set.menuText);
        item->Check(m_library.CurrentSetName() == set.fileName);
    }
    // Gives the chosen id back instead of sending a menu event, and wxID_NONE when the menu is
    // dismissed.
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE)
        RunCommand(qm::programCommandId(chosen));
}

void CBrushStyleDlg::ApplySelected()
{
    // Looked up at each double click, because another control may have asked for a brush since the
    // last one. Without a target or a valid selection nothing is sent.
    wxWindow* target = GetBrushTargetWnd();
    const int selection = m_list->GetSelection();
    if (!target || target == this || selection < 0 || selection >= m_library.Count())
        return;
    qm::SendPickedBrush(target, this, qm::kIdBrushList, m_library.Brushes()[static_cast<size_t>(selection)]);
}

void CBrushStyleDlg::AddBrushNamed(const CPaintBrush& brush)
{
    // The question starts from the brush's own name; a cancel adds nothing. The caller's brush
    // stays as it is, since the new name goes into a copy.
    std::string name = brush.m_name;
    if (!m_services.askName || !m_services.askName(this, name))
        return;
    CPaintBrush named(brush);
    named.m_name = name;
    m_library.Append(named);
    appendThumbnail(named);
}

void CBrushStyleDlg::ReplaceSelectedBrush(const CPaintBrush& brush)
{
    // Unlike the menu commands, which do nothing without a selection, this one tells the user.
    const int selection = m_list->GetSelection();
    if (selection < 0 || selection >= m_library.Count()) {
        tell(qm::kNoSelectedBrushText);
        return;
    }
    m_library.Replace(selection, brush, true);
    redrawThumbnail(selection);
}

void CBrushStyleDlg::importChosenFile()
{
    if (!m_services.chooseBrushFile)
        return;
    const std::string path = m_services.chooseBrushFile(this, qm::storedFolder(qm::kAbrFolderBlob));
    if (path.empty())
        return;
    // Stored before the import, so the folder is remembered even if the file yields no brush.
    qm::storeFolderOf(qm::kAbrFolderBlob, path);
    ImportFile(path);
}

void CBrushStyleDlg::ImportFile(const std::string& path)
{
    if (m_importing)
        return;
    // Set before the redraw and the yields below, so that handlers they run already find the
    // import going on.
    m_importing = true;
    if (m_services.redrawMain)
        m_services.redrawMain();
    qm::AbrImportReport report;
    {
        // Nothing else runs while the set is replaced: every window is off,
        // and only paint and size events are let through between brushes.
        qm::WindowDisabler off = qm::WindowDisabler::AllTopLevel();
        // This cursor and the disabler end with the block, so the windows are on again before the
        // closing message.
        wxBusyCursor wait;
        bool first = true;
        report = qm::ImportAbrIntoLibrary(m_library, path, [this, &first](const CPaintBrush& brush) {
            // The list is emptied when the first brush arrives, not earlier: a file that yields
            // none leaves the shown thumbnails in place.
            if (first) {
                m_list->RemoveAll();
                first = false;
            }
            appendThumbnail(brush);
            m_list->Update();
            // Paint and size events only: input stays queued.
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->YieldFor(wxEVT_CATEGORY_UI);
        });
    }
    // Cleared before the message, which may run an event loop of its own, so a rebuild asked for
    // meanwhile is not held off.
    m_importing = false;
    tell(report.Message());
}

void CBrushStyleDlg::OnSize(wxSizeEvent& event)
{
    if (m_list) {
        m_list->SetSize(GetClientSize());
        // The thumbnails are drawn for one width: made again once the
        // resize settles.
        if (m_list->GetClientSize().x - qm::kBrushThumbnailInset != m_thumbnailWidth && !m_rebuildPending) {
            // One flag for a whole drag: twenty size events before the call runs still lead to a
            // single rebuild.
            m_rebuildPending = true;
            CallAfter([this] {
                // Cleared first, so a size event during the rebuild can ask for another. The width
                // is compared again because it may have returned to the old value by now.
                m_rebuildPending = false;
                if (m_list->GetClientSize().x - qm::kBrushThumbnailInset != m_thumbnailWidth && !m_importing)
                    rebuildThumbnails();
            });
        }
    }
    event.Skip();
}

void CBrushStyleDlg::OnClose(wxCloseEvent&)
{
    // The close box hides the window; it lives until the program ends.
    Hide();
}
