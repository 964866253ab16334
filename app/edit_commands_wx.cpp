/*
 * Connects the edit command table to the main window. BindEditCommands makes a host and binds each
 * available row to the router; when a command runs, the row gets the current scene and this host,
 * through which it reaches the canvas, the clipboard and the file dialog. The host records the ids
 * it bound and unbinds them when it is destroyed.
 */
#include "app/edit_commands_wx.h"

#include "app/canvas_wnd_wx.h"
#include "app/main_frame_wx.h"
#include "scene/clipboard_wx.h"
#include "scene/scene.h"
#include "scene/selection/selection_ids.h"

#include <wx/filedlg.h>
#include <wx/weakref.h>

#include <set>

namespace qm {

namespace {

class WxEditCommandHost : public EditCommandHost
{
public:
    explicit WxEditCommandHost(CMainFrame& frame) : m_frame(&frame) {}
    ~WxEditCommandHost() override
    {
        // A frame already destroyed took its router with it.
        if (m_frame)
            for (int id : m_bound)
                m_frame->Commands().unbind(id);
    }

    void bindAll()
    {
        for (const EditCommand& command : editCommands()) {
            // The host itself is passed in, so whether a row is bound can depend on what this host
            // offers.
            if (!isAvailable(command, *this))
                continue;
            // The lambdas keep the row's address, so the table's rows must stay in place while the
            // commands are bound.
            const EditCommand* row = &command;
            CommandRouter::Rule enabled;
            // A row without a rule leaves this one empty. The scene is fetched when the rule or
            // action runs, not at binding.
            if (row->enabled)
                enabled = [row] { return row->enabled(*GetScene()); };
            // The action holds this host's address, which is why the destructor has to unbind it.
            m_frame->Commands().bind(
                row->id, [this, row] { row->run(*GetScene(), *this); }, std::move(enabled));
            m_bound.insert(row->id);
        }
    }

    void focusCanvas() override
    {
        if (CCanvasWnd* canvas = m_frame ? m_frame->GetCanvas() : nullptr)
            canvas->SetFocus();
    }

    Clipboard* clipboard() override { return &SystemClipboard(); }

    std::string chooseAreaFile(AreaFileDialog kind, const std::string& initialFolder) override
    {
        const bool save = kind == AreaFileDialog::Save;
        const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN;
        wxFileDialog dialog(m_frame.get(), wxString::FromUTF8(kSelectionAreaDialogTitle),
                            wxString::FromUTF8(initialFolder), wxEmptyString,
                            wxString::FromUTF8(toolkitWildcard(kSelectionAreaFileFilter)), style);
        // A cancelled dialog gives an empty string, which the caller can tell from a chosen path.
        if (dialog.ShowModal() != wxID_OK)
            return {};
        return dialog.GetPath().utf8_string();
    }

private:
    // Turns null when the frame is destroyed, so the destructor and focusCanvas can test whether
    // it is still there.
    wxWeakRef<CMainFrame> m_frame;
    std::set<int> m_bound;
};

} // namespace

std::unique_ptr<EditCommandHost> BindEditCommands(CMainFrame& frame)
{
    auto host = std::make_unique<WxEditCommandHost>(frame);
    host->bindAll();
    return host;
}

} // namespace qm
