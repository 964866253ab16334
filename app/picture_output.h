#pragma once
// The picture as it leaves the program: the whole canvas rendered off screen
// at the project's output size (for printing and image files), and the
// render-and-write of an image file by its extension.

#include <cstdint>
#include <string>

class CPixelBuffer;
class CScene;

namespace qm {

// The settings the document's save exports with.
constexpr int kSaveJpegQuality = 100;
constexpr int kSaveColorCount = 256;
constexpr int kSaveDitherPercent = 100;
// What lies under transparent parts where a format or paper has no alpha.
constexpr uint32_t kPaperArgb = 0xFFFFFFFFu;

// Renders every visible object at the output size (canvas size x output
// scale) into out, which gets that rectangle: straight colour with the
// coverage as alpha, rows top-down. False when the scene has no renderer
// yet (the canvas window was never shown) or the size is empty.
bool RenderPictureAtOutputSize(CScene& scene, CPixelBuffer& out);

// The picture as the canvas shows it: put over the picture's own background
// colour (Project Setup's); where that leaves coverage (a background that is
// not opaque) and the target has no alpha (BMP, JPEG, GIF, paper), then
// over paper as well.
void PutOverPictureBackground(const CScene& scene, CPixelBuffer& pixels, bool targetKeepsAlpha);

// True when the name's extension is an image type the export writes
// (BMP, JPEG, TGA, GIF, PNG, TIFF, ...), not the project extension.
bool IsImageExportPath(const std::string& path);

// Renders the picture and writes it to path by its extension: GIF reduced
// to colorCount colours with ditherPercent error diffusion, every other type
// through the image-file writer at the JPEG quality, each over the picture's
// background colour (PutOverPictureBackground). False with the reason in error when nothing
// could be rendered or written; an existing file is then left alone by the
// GIF writer and, for the others, as the image-file writer leaves it.
bool WritePictureImage(CScene& scene, const std::string& path, int jpegQuality, int colorCount, int ditherPercent,
                       std::string& error);

} // namespace qm
