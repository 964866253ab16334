#pragma once
// The ".qmw" project file: a version header, the project settings and every
// canvas object (kind name, then its record), back-most first.
//
// A load reads the whole file into new objects before anything in the
// scene changes, so a damaged, truncated or too new file leaves the open
// picture exactly as it was. A save writes a temporary file beside the
// target and renames it over the old one only once every byte is on disk.
// CScene::OpenFile, CScene::SaveProject and CScene::Serialize are defined in
// project_file.cpp.

#include "platform/version_record.h"
#include "scene/objects/object_factory.h"
#include "scene/scene_settings.h"

#include <memory>
#include <string>
#include <vector>

class CGraphObject;

namespace qm {
class Archive;

constexpr const char* kProjectExtension = ".qmw";
// The header's five words: 20 bytes before the settings.
constexpr int kVersionHeaderBytes = 20;
// The smallest an object can take in a file: an empty kind name would not
// be read, so a name byte and at least a few bytes of record.
constexpr uint64_t kMinProjectObjectBytes = 5;

// Whether the path's last four characters are the project extension in any
// letter case.
bool isProjectPath(const std::string& path);

// A project file's content, read but not yet in a scene.
struct ProjectContent
{
    FixedVersionInfo version{};
    CProjectSet settings;
    std::vector<std::unique_ptr<CGraphObject>> objects;
};

// Reads a whole project (header, settings, objects, each refreshed) with
// the objects made by factory. The process-wide version record is the
// file's while the objects are read and the archive is marked as a project
// file; both are restored however the read ends. A file that is damaged,
// ends early, holds more than its objects, names an unknown kind or comes
// from a newer format throws ArchiveError.
ProjectContent readProject(Archive& ar, const ObjectFactory& factory);

// Writes a whole project under this executable's version record.
void writeProject(Archive& ar, const CProjectSet& settings, const std::vector<const CGraphObject*>& objects);

// Marks an archive as a project file's for a scope and restores its mark.
class ProjectFileScope
{
public:
    explicit ProjectFileScope(Archive& ar);
    ~ProjectFileScope();
    ProjectFileScope(const ProjectFileScope&) = delete;
    ProjectFileScope& operator=(const ProjectFileScope&) = delete;

private:
    Archive& m_ar;
    bool m_saved;
};

} // namespace qm

// Items 1 to 5 of the file: product version high and low, file date high
// and low, structure version, into those fields of the record in that
// order; the record's other fields stay.
void ReadVersionHeader(qm::Archive& ar, qm::FixedVersionInfo& record);
// The same five fields in the same order.
void WriteVersionHeader(qm::Archive& ar, const qm::FixedVersionInfo& record);
