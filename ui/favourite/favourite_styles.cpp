/*
 * Keeps the list of favourite decoration sets, reads and writes it as a file, and applies a set to
 * the selected object. The file is a count followed by that many sets, and Load and Save must
 * agree on this order and on the format version. The list owns a separate object for each set, so
 * entries do not depend on the object they came from. StyleTarget decides which object may give or
 * receive a style, and ApplyFavouriteStyle relies on it.
 */
#include "ui/favourite/favourite_styles.h"

#include "platform/archive.h"
#include "platform/error_report.h"
#include "platform/replacing_file.h"
#include "platform/version_record.h"
#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/undo/undo_step.h"
#include "ui/favourite/favourite_ids.h"

#include <array>
#include <string_view>

namespace qm {

namespace {

constexpr std::array<std::string_view, 5> kKindsWithoutStyle = {"Movie", "Image", "Painter", "Compound",
                                                                "Simulate Control"};

// The least a set record takes: its decoration count, the edge flag and
// the two texture references' enabled flags.
constexpr uint64_t kLeastSetBytes = 16;

} // namespace

// The match is exact and case-sensitive; a kind not listed takes a style.
bool KindTakesStyle(const std::string& kind)
{
    for (std::string_view none : kKindsWithoutStyle)
        if (kind == none)
            return false;
    return true;
}

FavouriteRead FavouriteStyles::Load(const std::string& path)
{
    // Cleared before the file is opened, so a missing file leaves an empty list and not the old
    // one.
    m_styles.clear();
    std::unique_ptr<FileStream> file = FileStream::open(path, FileStream::Mode::Read);
    if (!file)
        return FavouriteRead::Missing;
    // Data-folder files keep one record format, whatever project is open.
    const ScopedFormatVersion format(kDataFileFormatVersion);
    try {
        Archive ar(*file, Archive::Mode::Load);
        const int32_t count = ar.readInt32();
        // Checks the count before any set is built: with 160 bytes left, at most 160 / 16 = 10
        // sets are believable. A count of zero passes and gives a complete, empty library.
        if (count < 0 || static_cast<uint64_t>(count) > ar.remaining() / kLeastSetBytes)
            return FavouriteRead::Damaged;
        // One set at a time, each kept only once it has read itself whole.
        for (int32_t i = 0; i < count; ++i) {
            auto set = std::make_unique<CDecorationSet>();
            set->Serialize(ar);
            m_styles.push_back(std::move(set));
        }
    } catch (const ArchiveError&) {
        // Sets already read stay in the list, so the caller gets a partial library along with this
        // result.
        return FavouriteRead::Damaged;
    }
    return FavouriteRead::Complete;
}

bool FavouriteStyles::Save(const std::string& path) const
{
    std::string error;
    std::unique_ptr<ReplacingFileStream> file = ReplacingFileStream::create(path, error);
    if (!file) {
        ReportError(path + ": " + error);
        return false;
    }
    const ScopedFormatVersion format(kDataFileFormatVersion);
    try {
        Archive ar(*file, Archive::Mode::Store);
        ar.writeInt32(static_cast<int32_t>(m_styles.size()));
        for (const auto& set : m_styles)
            set->Serialize(ar);
        // Flushed inside the try, so that a failure to write the last bytes is reported and
        // returns before commit.
        ar.flush();
    } catch (const ArchiveError& e) {
        ReportError(path + ": " + e.what());
        return false;
    }
    if (!file->commit(error)) {
        ReportError(path + ": " + error);
        return false;
    }
    return true;
}

void FavouriteStyles::Add(const CDecorationSet& set)
{
    auto copy = std::make_unique<CDecorationSet>();
    *copy = set;
    m_styles.push_back(std::move(copy));
}

// The copy is finished before the old entry is released, so set may even refer to the entry being
// replaced.
bool FavouriteStyles::Replace(int index, const CDecorationSet& set)
{
    if (index < 0 || index >= Count())
        return false;
    auto copy = std::make_unique<CDecorationSet>();
    *copy = set;
    m_styles[static_cast<size_t>(index)] = std::move(copy);
    return true;
}

bool FavouriteStyles::CanRemove() const
{
    return Count() > kFavouriteKeepAtLeast;
}

// Later entries move down by one, so a list shown beside this one must drop the same index.
bool FavouriteStyles::Remove(int index)
{
    if (!CanRemove() || index < 0 || index >= Count())
        return false;
    m_styles.erase(m_styles.begin() + index);
    return true;
}

// Null means either that nothing is selected or that the selected kind takes no style; callers
// cannot tell which.
CGraphObject* StyleTarget(CScene& scene)
{
    CGraphObject* object = scene.GetSelectedObject();
    return object && KindTakesStyle(object->GetKindName()) ? object : nullptr;
}

bool ApplyFavouriteStyle(CScene& scene, const CDecorationSet& set)
{
    CGraphObject* object = StyleTarget(scene);
    if (!object)
        return false;
    {
        // Made before the set changes, since it is to hold the object's earlier state. The block
        // ends its life before the redraw and the notification.
        UndoStep step = UndoStep::ObjectState(scene, *object);
        object->SetDecorationSet(set);
        object->Invalidate(1);
    }
    // A scene without a canvas window still gets the change and the notification.
    if (CanvasWindow* canvas = scene.GetCanvasWnd())
        canvas->Redraw();
    scene.NotifyViews(nullptr, kNotifyObjects);
    return true;
}

} // namespace qm
