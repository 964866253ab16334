#pragma once
// The services pure libraries call through a process-wide hook, filled in by
// the program: one table, installed in one step at start-up. A table with a
// hook missing is refused as a whole, with the hook's name.

#include "geometry/interaction/path_frame.h"
#include "platform/error_report.h"
#include "render/brushes/paint_brush.h"
#include "render/effects/texture_effect.h"
#include "render/images/image_read_report.h"
#include "render/material/image_reader.h"
#include "ui/color/image_file_choice.h"

namespace qm {

struct AppHooks
{
    // Error reports: a message box on the UI thread.
    ErrorSink errorSink;
    // Failed image reads: a message box after the current event.
    ImageReportSink imageReportSink;
    // Whether Shift or Ctrl is held when a click adds to a node selection.
    ModifierQuery selectionModifierQuery = nullptr;
    // The parameter page of a texture effect.
    TextureEffectPageFactory effectPageFactory = nullptr;
    // The brush's stroke texture and its off-screen turning pass (GL).
    StrokeTextureUpload strokeTextureUpload = nullptr;
    TurnedStampPass turnedStampPass = nullptr;
    // The image files of textures and image fills (kept alive by the
    // program).
    ImageReader* imageReader = nullptr;
    // The image open dialog of the fill pages and the colour swatches.
    ImageFileChooser* imageFileChooser = nullptr;
};

// The hooks of the wx and GL program.
AppHooks programHooks();

// The name of the first hook the table lacks, or null when it is complete.
const char* missingHook(const AppHooks& hooks);

// Installs every hook of a complete table; a table with a hook missing
// throws std::invalid_argument naming it and installs nothing.
void installAppHooks(const AppHooks& hooks);

} // namespace qm
