/*
 * Imports the sampled tips of a Photoshop brush file into the brush library and words the outcome
 * for the user. ImportAbrIntoLibrary loads the file, has ReadAbr parse it whole, then finds a
 * folder for the pictures and starts a new library set. For each tip the GIF is written first and
 * the brush made on its path second, so a brush is appended only once its picture is on disk. The
 * outcome of each step gathers in one AbrImportReport, which Message later turns into text.
 */
#include "ui/brush/abr_import.h"

#include "platform/data_folder.h"
#include "platform/file_bytes.h"
#include "platform/image/ximage.h"
#include "platform/image_path.h"
#include "render/brushes/paint_brush.h"
#include "ui/brush/brush_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace qm {

namespace {
constexpr const char* kTipFolderPrefix = "Photoshop_Brush_";
constexpr const char* kTipFilePrefix = "Brush_";
constexpr const char* kTipFileExtension = ".gif";
constexpr const char* kBrushNamePrefix = "Brush_";
constexpr float kCurveTop = 255.0f;

struct FileCloser
{
    // The result of fclose is dropped here, so WriteTipGif closes the file by hand on the path
    // where that result counts.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
} // namespace

std::string PhotoshopTipFolder(const std::string& abrPath)
{
    const std::string name = fileNameOfPath(abrPath);
    // A path without a usable file name gives no folder, which the import reports as noTipFolder.
    if (name.empty() || name == "." || name == "..")
        return {};
    const std::string tail = std::string(kBrushTextureFolder) + kTipFolderPrefix + name + "/";
    const std::string beside = GetAppDir() + "/" + tail;
    // The program's own folder is tried first and the user's data folder is the fallback, with the
    // same tail below it.
    if (folderIsWritable(beside))
        return beside;
    const std::string own = userDataFolder() + tail;
    return folderIsWritable(own) ? own : std::string();
}

std::string TipFilePath(const std::string& folder, int number)
{
    // Nothing is put between the parts, so folder must already end in '/'. The file name keeps the
    // number from 0 while the brush name adds 1: tip 0 is Brush_0.gif and brush Brush_1.
    return folder + kTipFilePrefix + std::to_string(number) + kTipFileExtension;
}

// Tip rows run top-down and image rows bottom-up, so with a height of 3 tip row 0 goes to image
// row 2 and tip row 2 to image row 0. tip.grey must hold width x height bytes, which is how
// ReadAbr fills it.
bool WriteTipGif(const AbrTip& tip, const std::string& path)
{
    CxImage image;
    if (!image.Create(tip.width, tip.height, 8))
        return false;
    image.SetGrayPalette();
    // Grey bytes are palette indexes of the grey palette; the kit's rows
    // run bottom-up.
    for (int row = 0; row < tip.height; ++row)
        std::memcpy(image.GetBits(tip.height - 1 - row), tip.grey.data() + static_cast<size_t>(row) * tip.width,
                    static_cast<size_t>(tip.width));
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    GifWriteOptions options;
    options.loops = 1; // a single picture: no looping block
    options.comment = "";
    CxImage* frames[] = {&image};
    const bool written = CxImage::EncodeAnimatedGif(file.get(), frames, 1, options);
    // fclose stands first so the file is closed even when encoding failed. Buffered bytes may fail
    // to reach the disk only at this point, so its result decides too; release() keeps the closer
    // from closing the file twice.
    return std::fclose(file.release()) == 0 && written;
}

CPaintBrush MakeImportedBrush(const AbrTip& tip, const std::string& tipPath)
{
    CPaintBrush brush;
    brush.m_transparencyPoints[0] = CPointF(0.0f, kCurveTop);
    brush.m_transparencyPoints[1] = CPointF(kCurveTop, kCurveTop);
    brush.m_transparencyCount = 2;
    brush.m_tipShape = kTipRectangular;
    brush.m_name = kBrushNamePrefix + std::to_string(tip.number + 1);
    brush.m_shapeTexture.m_path = tipPath;
    // The size the tip texture gives (SetSizeFromTexture): the mean side.
    const int size = (tip.width + tip.height) / 2;
    // A 30 x 21 tip gives 25 and a 300 x 200 tip gives 250, which the cap below brings down to
    // 128. A mean of 0 keeps the brush's default size.
    if (size > 0)
        brush.m_size = static_cast<float>(size);
    brush.m_spacing = kImportedBrushSpacing;
    brush.m_size = std::min(brush.m_size, kImportedBrushMaxSize);
    return brush;
}

} // namespace qm

namespace qm {

namespace {

// Built with a stream: GCC 12 warns falsely on "literal" + string chains.
void writeDamage(std::ostringstream& out, const AbrImportReport& r)
{
    out << " The file is damaged at ";
    // The report counts records from 0 and the text from 1, so damagedRecord 2 reads as brush
    // record 3.
    if (r.damagedRecord >= 0)
        out << "brush record " << r.damagedRecord + 1;
    else
        out << "its header";
    out << " (byte " << r.damagedOffset << "): " << r.damage << ".";
}

} // namespace

// The first branch that fits wins, so the order matters. A file too short to hold a version has
// versionKnown false but is damaged, so it passes the version branch and is reported with its
// damage instead.
std::string AbrImportReport::Message() const
{
    std::ostringstream out;
    const char* kept = " The Photoshop brushes are as they were.";
    const std::string file = "\"" + fileName + "\"";
    if (!opened) {
        out << file << " could not be read." << kept;
    } else if (!versionKnown && !damaged) {
        out << file << " is not a Photoshop brush file of version 1, 2 or 6 (version " << version;
        if (version == 6)
            out << ", sub-version " << subVersion;
        out << ")." << kept;
    } else if (noTipFolder) {
        out << "No folder for the brush pictures of " << file << " could be made under \"BrushTexture\"." << kept;
    } else if (imported == 0) {
        out << "No brush was imported from " << file << ".";
        if (damaged)
            writeDamage(out, *this);
        else if (tipsRead == 0)
            out << " It holds no sampled brush.";
        out << kept;
    } else {
        out << imported << (imported == 1 ? " brush" : " brushes") << " imported from " << file << ".";
        if (tipsNotWritten > 0)
            out << " " << tipsNotWritten << " brush pictures could not be written and were left out.";
        if (damaged) {
            writeDamage(out, *this);
            out << " Nothing after it was imported.";
        }
    }
    return out.str();
}

AbrImportReport ImportAbrIntoLibrary(BrushLibrary& library, const std::string& path,
                                     const std::function<void(const CPaintBrush&)>& added)
{
    AbrImportReport report;
    report.fileName = fileNameOfPath(path);
    std::vector<uint8_t> bytes;
    if (!loadFileBytes(path, bytes))
        return report;
    report.opened = true;
    AbrContents contents = ReadAbr(bytes);
    // The tips own copies of their pixels, so nothing below needs the file's bytes.
    bytes = {};
    report.version = contents.version;
    report.subVersion = contents.subVersion;
    report.versionKnown = contents.versionKnown;
    report.tipsRead = static_cast<int>(contents.tips.size());
    report.damaged = contents.damaged;
    report.damagedRecord = contents.damagedRecord;
    report.damagedOffset = contents.damagedOffset;
    report.damage = contents.damage;
    // A damaged file that still gave some tips goes on from here; the damage is already in the
    // report.
    if (contents.tips.empty())
        return report;
    const std::string folder = PhotoshopTipFolder(path);
    if (folder.empty()) {
        report.noTipFolder = true;
        return report;
    }

    // From here on the library changes, so the checks that refuse a whole import have to stay
    // above this call.
    library.StartNewSet(kBrushSetPhotoshop);
    for (AbrTip& tip : contents.tips) {
        const std::string tipPath = TipFilePath(folder, tip.number);
        if (!WriteTipGif(tip, tipPath)) {
            // A picture that fails costs only its own brush. The others keep their names, because
            // these come from tip.number and not from a running count.
            ++report.tipsNotWritten;
            continue;
        }
        const CPaintBrush brush = MakeImportedBrush(tip, tipPath);
        tip.grey = {};
        library.Append(brush);
        ++report.imported;
        // An empty function is allowed and means nobody wants to follow the import.
        if (added)
            added(brush);
    }
    library.SaveCurrentSet();
    return report;
}

} // namespace qm
