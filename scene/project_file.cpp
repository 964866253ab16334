#include "scene/project_file.h"

#include "platform/archive.h"
#include "platform/error_report.h"
#include "platform/exe_version.h"
#include "platform/replacing_file.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/tool.h"

#include <cctype>
#include <new>

namespace qm {

namespace {

FixedVersionInfo executableVersion()
{
    FixedVersionInfo version{};
    GetExeVersionInfo(version);
    return version;
}

std::vector<std::unique_ptr<CGraphObject>> readObjects(Archive& ar, const ObjectFactory& factory)
{
    const int32_t count = ar.readInt32();
    if (count < 0)
        throw ArchiveError("the object count is negative");
    if (static_cast<uint64_t>(count) * kMinProjectObjectBytes > ar.remaining())
        throw ArchiveError("the file holds fewer objects than its count says");
    std::vector<std::unique_ptr<CGraphObject>> objects;
    objects.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const std::string kind = ar.readString();
        std::unique_ptr<CGraphObject> object = factory ? factory(kind) : CreateObjectByKind(kind);
        // Without the object the length of its record is unknown: nothing
        // after it can be read.
        if (!object)
            throw ArchiveError("object " + std::to_string(i + 1) + " is of an unknown kind \"" + kind + "\"");
        object->Serialize(ar);
        // The record repeats the kind name. The class the factory made is
        // what the object is: a record naming another kind keeps the name
        // it was made by, so that it saves as what it reads as.
        object->m_kind = kind;
        object->Refresh();
        objects.push_back(std::move(object));
    }
    return objects;
}

} // namespace

bool isProjectPath(const std::string& path)
{
    const std::string ext = kProjectExtension;
    if (path.size() < ext.size())
        return false;
    for (size_t i = 0; i < ext.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[path.size() - ext.size() + i]);
        if (static_cast<char>(std::tolower(c)) != ext[i])
            return false;
    }
    return true;
}

ProjectFileScope::ProjectFileScope(Archive& ar) : m_ar(ar), m_saved(ar.isProjectFile())
{
    m_ar.setProjectFile(true);
}

ProjectFileScope::~ProjectFileScope()
{
    m_ar.setProjectFile(m_saved);
}

ProjectContent readProject(Archive& ar, const ObjectFactory& factory)
{
    const ProjectFileScope inside(ar);
    ProjectContent content;
    // The fields the header does not hold keep this build's values.
    content.version = executableVersion();
    ReadVersionHeader(ar, content.version);
    if (content.version.formatVersion() > kFormatVersion)
        throw ArchiveError("it was written by a newer version of the program (format " +
                           std::to_string(content.version.formatVersion()) + ", this one reads up to " +
                           std::to_string(kFormatVersion) + ")");
    // Records test the file's format version while they are read.
    const ScopedVersionRecord fileVersion(content.version);
    content.settings.Serialize(ar);
    content.objects = readObjects(ar, factory);
    if (ar.remaining() != 0)
        throw ArchiveError("the file holds " + std::to_string(ar.remaining()) + " bytes after its last object");
    return content;
}

void writeProject(Archive& ar, const CProjectSet& settings, const std::vector<const CGraphObject*>& objects)
{
    const ProjectFileScope inside(ar);
    const FixedVersionInfo version = executableVersion();
    const ScopedVersionRecord ownVersion(version);
    WriteVersionHeader(ar, version);
    CProjectSet copy = settings;
    copy.Serialize(ar);
    ar.writeInt32(static_cast<int32_t>(objects.size()));
    for (const CGraphObject* object : objects) {
        ar.writeString(object->GetKindName());
        // Storing leaves the object as it is; the record interface is one
        // function for both directions.
        const_cast<CGraphObject*>(object)->Serialize(ar);
    }
}

} // namespace qm

void ReadVersionHeader(qm::Archive& ar, qm::FixedVersionInfo& record)
{
    record.productVersionMS = ar.readUInt32();
    record.productVersionLS = ar.readUInt32();
    record.fileDateMS = ar.readUInt32();
    record.fileDateLS = ar.readUInt32();
    record.structVersion = ar.readUInt32();
}

void WriteVersionHeader(qm::Archive& ar, const qm::FixedVersionInfo& record)
{
    ar.writeUInt32(record.productVersionMS);
    ar.writeUInt32(record.productVersionLS);
    ar.writeUInt32(record.fileDateMS);
    ar.writeUInt32(record.fileDateLS);
    ar.writeUInt32(record.structVersion);
}

// --- the scene's side ---------------------------------------------------------------------------

void CScene::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        std::vector<const CGraphObject*> objects;
        objects.reserve(m_objects.size());
        for (const auto& o : m_objects)
            objects.push_back(o.get());
        qm::writeProject(ar, m_projectSet, objects);
        return;
    }
    // Everything is read first: a file that fails anywhere leaves the
    // picture, its settings and the version record as they were.
    qm::ProjectContent content = qm::readProject(ar, m_factory);
    DeleteAllObjects();
    ForgetSelectionArea();
    m_projectSet = content.settings;
    for (auto& object : content.objects)
        AddObject(std::move(object));
}

bool CScene::SaveProject(const std::string& path)
{
    std::string error;
    std::unique_ptr<qm::ReplacingFileStream> file = qm::ReplacingFileStream::create(path, error);
    try {
        if (file) {
            {
                qm::Archive ar(*file, qm::Archive::Mode::Store);
                Serialize(ar);
                ar.flush();
            }
            if (file->commit(error))
                return true;
        }
    } catch (const qm::ArchiveError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "not enough memory";
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The temporary file goes with the stream; the old file is untouched.
    qm::ReportError("The project \"" + path + "\" could not be saved: " + error + ".");
    return false;
}

bool CScene::OpenFile(const std::string& path, const qm::Rect& part)
{
    if (!qm::isProjectPath(path)) {
        if (!ImportImageFile(path, 0, part))
            return false;
    } else {
        if (m_canvasWnd)
            m_canvasWnd->Redraw();
        std::unique_ptr<qm::FileStream> file = qm::FileStream::open(path, qm::FileStream::Mode::Read);
        if (!file) {
            qm::ReportError(qm::kOpenFileError);
            return false;
        }
        try {
            qm::Archive ar(*file, qm::Archive::Mode::Load);
            Serialize(ar);
        } catch (const qm::ArchiveError& e) {
            qm::ReportError("The project \"" + path + "\" cannot be opened: " + e.what() + ".");
            return false;
        } catch (const std::bad_alloc&) {
            qm::ReportError("The project \"" + path + "\" cannot be opened: not enough memory.");
            return false;
        } catch (const std::exception& e) {
            qm::ReportError("The project \"" + path + "\" cannot be opened: " + e.what() + ".");
            return false;
        }
        // Temporary files that killed saves of this project left beside it.
        qm::removeStaleReplacements(path);
        // The old picture's undo steps address objects that are gone.
        ClearHistory();
        NotifyViews(nullptr, qm::kNotifyObjects);
        if (CTool* tool = GetCurrentTool())
            tool->Activate();
        SetModified(0);
    }
    m_toolManager.SelectTool(m_toolManager.FindTool(qm::kArrowToolId));
    if (m_services.layoutCanvas)
        m_services.layoutCanvas();
    return true;
}
