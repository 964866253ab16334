#pragma once
// The image open and export commands bound to the main window: the host
// runs the image file dialogs and "Load Part of Image", asks the document
// before its picture is replaced and names it after the opened image, and
// exports through the picture output.

#include "app/commands/image_file_commands.h"

#include <functional>
#include <memory>

class CScene;
class wxDocManager;
class wxWindow;

namespace qm {

class CommandRouter;
class Profile;

struct ImageFileContext
{
    CScene* scene = nullptr;
    // The dialogs' parent, disabled while an export renders.
    wxWindow* frame = nullptr;
    // The one document (may be null: no questions, no title).
    wxDocManager* docs = nullptr;
    // The canvas window draws the picture again.
    std::function<void()> redraw;
    // The settings file ("LoadPart" of the open dialog).
    std::shared_ptr<Profile> profile;
};

class WxImageFileCommandHost : public ImageFileCommandHost
{
public:
    explicit WxImageFileCommandHost(ImageFileContext context);

    std::optional<ImageOpenChoice> chooseImageToOpen(const std::string& initialFolder) override;
    std::optional<Rect> choosePart(const std::string& path) override;
    std::optional<ImageExportChoice> chooseExportImage(const std::string& initialFolder) override;
    bool mayReplacePicture() override;
    void pictureOpened(const std::string& path) override;
    bool exportPicture(const ImageExportChoice& choice, std::string& error) override;
    void redraw() override;

protected:
    ImageFileContext m_context;
};

// Binds "Open Image File", "&Open Image File As Paint Object" and "Save
// Image File &As..." to the host (which must outlive the binding).
void BindImageFileCommands(CommandRouter& commands, CScene& scene, ImageFileCommandHost& host);

} // namespace qm
