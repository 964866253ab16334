/*
 * Gathers the program's implementations of the library hooks into one table, checks it and passes
 * each entry to its setter. programHooks only fills the table; nothing is installed until
 * installAppHooks runs. A new hook needs a field, a test in missingHook and a setter call in
 * installAppHooks.
 */
#include "app/app_hooks_wx.h"

#include "app/image_file_dlg_wx.h"
#include "platform/error_report_wx.h"
#include "render/brushes/paint_brush_gl.h"
#include "render/images/image_file_reader.h"
#include "render/images/image_read_report_wx.h"
#include "ui/effects/effect_pages_wx.h"

#include <stdexcept>
#include <string>

namespace qm {

AppHooks programHooks()
{
    AppHooks hooks;
    hooks.errorSink = messageBoxErrorSink();
    hooks.imageReportSink = deferredImageReportSink();
    hooks.selectionModifierQuery = &wxSelectionModifierDown;
    hooks.effectPageFactory = &CreateTextureEffectPage;
    hooks.strokeTextureUpload = &uploadStrokeTextureGl;
    hooks.turnedStampPass = &turnedStampPassGl;
    // The table holds bare pointers, so the reader and the chooser below are static: they outlive
    // this call, and repeated calls hand out the same two objects.
    static ImageFileReader imageFiles;
    hooks.imageReader = &imageFiles;
    static WxImageFileChooser imageDialog;
    hooks.imageFileChooser = &imageDialog;
    return hooks;
}

// Stops at the first gap in field order: a table without image reader and chooser yields "image
// reader". The names are string literals, so the caller frees nothing.
const char* missingHook(const AppHooks& hooks)
{
    if (!hooks.errorSink)
        return "error sink";
    if (!hooks.imageReportSink)
        return "image report sink";
    if (!hooks.selectionModifierQuery)
        return "selection modifier query";
    if (!hooks.effectPageFactory)
        return "texture effect page factory";
    if (!hooks.strokeTextureUpload)
        return "stroke texture upload";
    if (!hooks.turnedStampPass)
        return "turned stamp pass";
    if (!hooks.imageReader)
        return "image reader";
    if (!hooks.imageFileChooser)
        return "image file chooser";
    return nullptr;
}

void installAppHooks(const AppHooks& hooks)
{
    // Checked before the first setter, so a throw leaves the hooks installed earlier as they were.
    if (const char* missing = missingHook(hooks))
        throw std::invalid_argument(std::string("application hook \"") + missing + "\" is missing");
    SetErrorSink(hooks.errorSink);
    setImageReportSink(hooks.imageReportSink);
    SetSelectionModifierQuery(hooks.selectionModifierQuery);
    SetTextureEffectPageFactory(hooks.effectPageFactory);
    setStrokeTextureUpload(hooks.strokeTextureUpload);
    setTurnedStampPass(hooks.turnedStampPass);
    setImageReader(hooks.imageReader);
    SetImageFileChooser(hooks.imageFileChooser);
}

} // namespace qm
