#include "platform/data_folder.h"

#include "platform/error_report.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Never destroyed: objects that live until the process ends (a test's or a
// benchmark's static fixtures) set it back as they go, after the statics
// made later than them are gone.
std::string& appDirOverride()
{
    static std::string* folder = new std::string();
    return *folder;
}

std::string blobPath(const std::string& name)
{
    return GetDataDir() + qm::SafeDataFileName(name) + ".dat";
}

// $XDG_DATA_HOME/quillmarrow/Data/, or ~/.local/share/quillmarrow/Data/.
std::string fallbackDataDir()
{
    return qm::userDataFolder() + "Data/";
}

// Makes the data folder (and its parents) when missing; failures show up
// when the file itself is created.
void createDataFolder()
{
    std::error_code ignored;
    fs::create_directories(GetDataDir(), ignored);
}

// Data-folder files are replaced, never rewritten in place: the record goes
// into a temporary file beside the target, which is synced and renamed over
// it. A crash or a full disk half-way leaves the previous file whole.
enum class WriteOutcome
{
    Written,
    CreateFailed, // errno says why
    WriteFailed,  // errno says why
};

class TempFile
{
public:
    explicit TempFile(const std::string& target)
    {
        static std::atomic<unsigned> counter{0};
        m_path = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    }
    ~TempFile()
    {
        if (!m_committed) {
            int saved = errno;
            ::unlink(m_path.c_str());
            errno = saved;
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return m_path; }
    void commit() { m_committed = true; }

private:
    std::string m_path;
    bool m_committed = false;
};

// Pushes the file's content to the disk so the rename that follows never
// publishes an empty file after a power loss.
bool syncFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

WriteOutcome writeFileReplacing(const std::string& path, const std::function<void(qm::Archive&)>& body)
{
    TempFile temp(path);
    WriteOutcome outcome = WriteOutcome::Written;
    int failure = 0;
    {
        std::unique_ptr<qm::FileStream> file = qm::FileStream::open(temp.path(), qm::FileStream::Mode::Write);
        if (!file)
            return WriteOutcome::CreateFailed;
        try {
            qm::Archive ar(*file, qm::Archive::Mode::Store);
            body(ar);
            ar.flush();
        } catch (const qm::ArchiveError&) {
            outcome = WriteOutcome::WriteFailed;
            failure = errno;
        }
    }
    // Closing the stream may touch errno; the report must name the write's error.
    if (outcome != WriteOutcome::Written) {
        errno = failure;
        return outcome;
    }
    if (!syncFile(temp.path()))
        return WriteOutcome::WriteFailed;
    // A target that cannot be replaced (a folder of that name, a read-only
    // folder) is a file that cannot be created.
    if (::rename(temp.path().c_str(), path.c_str()) != 0)
        return WriteOutcome::CreateFailed;
    temp.commit();
    return WriteOutcome::Written;
}

// Opens an existing data-folder file and runs the reader over it; a missing
// or unreadable file, or a record that runs past the end, is "absent".
int readFile(const std::string& path, const std::function<void(qm::Archive&)>& body)
{
    std::error_code ec;
    if (!fs::exists(path, ec))
        return 0;
    std::unique_ptr<qm::FileStream> file = qm::FileStream::open(path, qm::FileStream::Mode::Read);
    if (!file)
        return 0;
    try {
        qm::Archive ar(*file, qm::Archive::Mode::Load);
        body(ar);
    } catch (const qm::ArchiveError&) {
        return 0;
    }
    return 1;
}

} // namespace

namespace qm {

void SetAppDirOverride(const std::string& folder)
{
    appDirOverride() = folder;
}

std::string SafeDataFileName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '/' || c == '\\') {
            out += '_';
        } else if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') {
            out += "__";
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : "/tmp";
    }
    return home;
}

std::string userDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is invalid there: fall back as when it is unset.
    std::string base = xdg && xdg[0] == '/' ? std::string(xdg) : homeFolder() + "/.local/share";
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/quillmarrow/";
}

std::string settingsFilePath(const std::string& name)
{
    const std::string appDir = GetAppDir();
    if (folderIsWritable(appDir.empty() ? "/" : appDir))
        return appDir + "/" + name;
    const std::string folder = userDataFolder();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder + name;
}

std::string folderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string storedFolder(const char* blobName)
{
    const std::string folder = ReadTextBlob(blobName);
    if (!folder.empty())
        return folder;
    std::string home = homeFolder();
    if (!home.empty() && home.back() != '/')
        home += '/';
    return home;
}

void storeFolderOf(const char* blobName, const std::string& path)
{
    WriteTextBlob(blobName, folderOfPath(path));
}

bool folderIsWritable(const std::string& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    struct stat st = {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string dataDirFor(const std::string& appDir, const FolderCheck& writable)
{
    std::string beside = appDir + "/Data/";
    if (writable(beside))
        return beside;
    return fallbackDataDir();
}

} // namespace qm

std::string GetAppDir()
{
    if (!appDirOverride().empty())
        return appDirOverride();
    std::error_code ec;
    std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec || exe.empty())
        return fs::current_path(ec).string();
    // Cut before the last '/': an executable at the root gives "" so that
    // GetDataDir() still reads "/Data/".
    return exe.substr(0, exe.rfind('/'));
}

std::string GetDataDir()
{
    return qm::dataDirFor(GetAppDir(), qm::folderIsWritable);
}

std::string GetDataTgaPath(const std::string& name)
{
    return GetDataDir() + name + ".tga";
}

int ReadDataBlob(const std::string& name, std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> block;
    int found = readFile(blobPath(name), [&block](qm::Archive& ar) {
        int32_t length = ar.readInt32();
        // A negative length or one that runs past the file is a damaged blob.
        if (length < 0)
            throw qm::ArchiveError("negative blob length");
        ar.requireAvailable(static_cast<uint64_t>(length));
        block.resize(static_cast<size_t>(length));
        ar.readBytes(block.data(), block.size());
    });
    if (found)
        bytes = std::move(block);
    return found;
}

int WriteDataBlob(const std::string& name, const void* bytes, int length)
{
    if (length < 0 || (length > 0 && !bytes))
        return 0;
    createDataFolder();
    WriteOutcome outcome = writeFileReplacing(blobPath(name), [bytes, length](qm::Archive& ar) {
        ar.writeInt32(length);
        ar.writeBytes(bytes, static_cast<size_t>(length));
    });
    if (outcome != WriteOutcome::Written) {
        // Whether the create or a later write failed, the blob is not on disk: tell the user why.
        ShowLastError();
        return 0;
    }
    return 1;
}

std::string ReadTextBlob(const std::string& name)
{
    std::vector<uint8_t> bytes;
    if (!ReadDataBlob(name, bytes) || bytes.empty())
        return {};
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    return std::string(text, strnlen(text, bytes.size()));
}

int WriteTextBlob(const std::string& name, const std::string& text)
{
    return WriteDataBlob(name, text.c_str(), static_cast<int>(text.size() + 1));
}

int LoadDataObject(const std::string& name, const std::function<void(qm::Archive&)>& serialize)
{
    return readFile(blobPath(name), serialize);
}

int SaveDataObject(const std::string& name, const std::function<void(qm::Archive&)>& serialize)
{
    createDataFolder();
    return writeFileReplacing(blobPath(name), serialize) == WriteOutcome::Written ? 1 : 0;
}
