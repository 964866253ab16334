/*
 * Stores or loads one object's record in a data-folder file, with one format version set for both
 * directions. Storing is left to SaveDataObject; loading builds the path, opens the stream and
 * lets the object read itself through an archive.
 */
#include "scene/objects/object_data_file.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "platform/version_record.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_ids.h"

#include <memory>

int SerializeObjectDataFile(CGraphObject& object, const std::string& name, int load)
{
    const qm::ScopedFormatVersion dataFileVersion(qm::kDataFileFormatVersion);
    if (!load) {
        if (!SaveDataObject(name, object)) {
            qm::ReportError(qm::kOpenFileError);
            return 0;
        }
        return 1;
    }
    const std::string path = GetDataDir() + qm::SafeDataFileName(name) + qm::kDataFileExtension;
    std::unique_ptr<qm::FileStream> file = qm::FileStream::open(path, qm::FileStream::Mode::Read);
    if (!file) {
        qm::ReportError(qm::kOpenFileError);
        return 0;
    }
    // Only an ArchiveError turns into a report and a 0; an exception of another type passes on to
    // the caller.
    try {
        qm::Archive ar(*file, qm::Archive::Mode::Load);
        object.Serialize(ar);
    } catch (const qm::ArchiveError& e) {
        qm::ReportError(path + ": " + e.what());
        return 0;
    }
    return 1;
}
