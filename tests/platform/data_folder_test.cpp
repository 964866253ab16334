#include "platform/data_folder.h"

#include "platform/error_report.h"
#include "tests/support/captured_reports.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using qm::test::CapturedReports;
using qm::test::readFileBytes;
using qm::test::TempDir;
using qm::test::writeFileBytes;

namespace {

using qm::test::CapturedReports;

// Sets or clears an environment variable for a scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_saved = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_saved)
            ::setenv(m_name, m_saved->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

std::vector<uint8_t> le32(int32_t v)
{
    auto u = static_cast<uint32_t>(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A record with a few field kinds, stored the way data objects store themselves.
struct Settings
{
    int32_t count = 0;
    float scale = 0.0f;
    std::string folder;

    void Serialize(qm::Archive& ar)
    {
        ar.io(count);
        ar.io(scale);
        ar.io(folder);
    }
};

// Every test gets its own program folder, and a fallback data home inside the
// temporary folder so nothing ever lands in the real home.
class DataFolder : public ::testing::Test
{
protected:
    void SetUp() override { qm::SetAppDirOverride(m_app.path()); }
    void TearDown() override { qm::test::restoreOwnProgramFolder(); }

    std::string app() const { return m_app.path(); }
    std::string data() const { return m_app.path() + "/Data/"; }

    TempDir m_app;
    TempDir m_home;
    ScopedEnv m_xdg{"XDG_DATA_HOME", m_home.path().c_str()};
};

} // namespace

TEST(DataFolderAppDir, IsTheExecutablesFolderWithoutTrailingSlash)
{
    const qm::test::AppDirScope executablesFolder("");
    std::string dir = GetAppDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_NE(dir.back(), '/');
    EXPECT_TRUE(fs::equivalent(dir, fs::read_symlink("/proc/self/exe").parent_path()));
}

TEST_F(DataFolder, DataDirAndIconPathsSitUnderTheProgramFolder)
{
    EXPECT_EQ(GetAppDir(), app());
    EXPECT_EQ(GetDataDir(), app() + "/Data/");
    EXPECT_EQ(GetDataTgaPath("Brush_Edit"), app() + "/Data/Brush_Edit.tga");
}

TEST_F(DataFolder, FallsBackToTheUserDataHomeWhenDataCannotBeCreated)
{
    // A program folder below a regular file can never hold a Data folder,
    // whoever runs the test (root ignores permission bits).
    writeFileBytes(m_app.file("plain"), {1});
    qm::SetAppDirOverride(m_app.file("plain") + "/prog");

    TempDir home;
    struct Case
    {
        const char* xdg; // null: unset
        std::string expected;
    };
    const Case cases[] = {
        {m_home.path().c_str(), m_home.path() + "/quillmarrow/Data/"},
        {nullptr, home.path() + "/.local/share/quillmarrow/Data/"},
        {"", home.path() + "/.local/share/quillmarrow/Data/"},
        {"relative/dir", home.path() + "/.local/share/quillmarrow/Data/"},
    };
    ScopedEnv homeEnv("HOME", home.path().c_str());
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(GetDataDir(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }

    // Blobs then live in the fallback folder, which writing creates.
    const uint8_t payload[] = {7, 8, 9};
    ASSERT_EQ(WriteDataBlob("QX Rect", payload, 3), 1);
    EXPECT_TRUE(fs::exists(m_home.path() + "/quillmarrow/Data/QX Rect.dat"));
    std::vector<uint8_t> back;
    ASSERT_EQ(ReadDataBlob("QX Rect", back), 1);
    EXPECT_EQ(back, std::vector<uint8_t>({7, 8, 9}));
}

// The settings file sits beside the executable while the program folder can
// be written, and in the user data home (made on demand) when it cannot.
TEST_F(DataFolder, SettingsFileFollowsTheSameFolderRule)
{
    EXPECT_EQ(qm::settingsFilePath("RZV.ini"), app() + "/RZV.ini");

    writeFileBytes(m_app.file("plain"), {1});
    qm::SetAppDirOverride(m_app.file("plain") + "/prog");
    EXPECT_EQ(qm::userDataFolder(), m_home.path() + "/quillmarrow/");
    EXPECT_EQ(qm::settingsFilePath("RZV.ini"), m_home.path() + "/quillmarrow/RZV.ini");
    EXPECT_TRUE(fs::is_directory(m_home.path() + "/quillmarrow"));
}

TEST_F(DataFolder, FallsBackWhenTheProgramFolderIsReadOnly)
{
    ASSERT_EQ(::chmod(app().c_str(), 0555), 0);
    const std::string fallback = m_home.path() + "/quillmarrow/Data/";
    // Root writes into read-only folders, so the check is given here: the
    // folder's own write bit, or its parent's when it does not exist yet.
    const qm::FolderCheck byMode = [](const std::string& folder) {
        struct stat st = {};
        if (::stat(folder.c_str(), &st) == 0)
            return (st.st_mode & S_IWUSR) != 0;
        const std::string parent = std::filesystem::path(folder).parent_path().parent_path().string();
        return ::stat(parent.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
    };
    EXPECT_EQ(qm::dataDirFor(app(), byMode), fallback);
    // The program's own check, where the permissions bind this process.
    if (::geteuid() != 0) {
        EXPECT_EQ(GetDataDir(), fallback);
    }
    ::chmod(app().c_str(), 0755);
    EXPECT_EQ(qm::dataDirFor(app(), byMode), app() + "/Data/");
}

TEST_F(DataFolder, BlobRoundTripsAsLengthThenBytes)
{
    struct Case
    {
        const char* name;
        size_t length;
    };
    // 0 is the 4-byte file; 5000 crosses the archive's 4096-byte buffer.
    const Case cases[] = {{"Empty", 0}, {"Scene Form", 16}, {"Big", 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> payload(c.length);
        for (size_t i = 0; i < c.length; ++i)
            payload[i] = static_cast<uint8_t>(i * 7 + 1);
        ASSERT_EQ(WriteDataBlob(c.name, payload.data(), static_cast<int>(c.length)), 1);

        auto file = readFileBytes(data() + c.name + ".dat");
        EXPECT_EQ(file, concat(le32(static_cast<int32_t>(c.length)), payload));

        std::vector<uint8_t> back = {0xAA}; // replaced, not appended to
        ASSERT_EQ(ReadDataBlob(c.name, back), 1);
        EXPECT_EQ(back, payload);
    }
}

TEST_F(DataFolder, RewritingABlobReplacesItWholeAndLeavesNoTemporaryFile)
{
    const uint8_t longer[] = {1, 2, 3, 4, 5, 6};
    const uint8_t shorter[] = {9};
    ASSERT_EQ(WriteDataBlob("System_Set", longer, 6), 1);
    ASSERT_EQ(WriteDataBlob("System_Set", shorter, 1), 1);
    EXPECT_EQ(readFileBytes(data() + "System_Set.dat"), concat(le32(1), {9}));
    EXPECT_EQ(filesIn(data()), std::vector<std::string>({"System_Set.dat"}));
}

TEST_F(DataFolder, DamagedOrMissingBlobReadsAsAbsent)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> content;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"length cut short", {4, 0}},
        {"negative length", concat(le32(-1), {1, 2, 3})},
        {"length past the end", concat(le32(10), {1, 2, 3})},
        {"huge length", concat(le32(0x7FFFFFFF), {1})},
    };
    fs::create_directories(data());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(data() + "Bad.dat", c.content);
        std::vector<uint8_t> kept = {42};
        EXPECT_EQ(ReadDataBlob("Bad", kept), 0);
        EXPECT_EQ(kept, std::vector<uint8_t>({42})) << "the caller's block stays as it was";
    }

    std::vector<uint8_t> kept = {42};
    EXPECT_EQ(ReadDataBlob("Never Written", kept), 0);
    fs::create_directories(data() + "Folder.dat");
    EXPECT_EQ(ReadDataBlob("Folder", kept), 0) << "a path that exists but is not a file";
    EXPECT_EQ(kept, std::vector<uint8_t>({42}));
}

TEST_F(DataFolder, BytesAfterTheBlobAreIgnored)
{
    fs::create_directories(data());
    writeFileBytes(data() + "Tail.dat", concat(le32(2), {5, 6, 7, 8}));
    std::vector<uint8_t> back;
    ASSERT_EQ(ReadDataBlob("Tail", back), 1);
    EXPECT_EQ(back, std::vector<uint8_t>({5, 6}));
}

TEST_F(DataFolder, BlobThatCannotBeWrittenIsReportedAndKeepsTheOldFile)
{
    fs::create_directories(data());
    // A folder in the blob's place cannot be replaced by a file.
    fs::create_directories(data() + "Occupied.dat");
    {
        CapturedReports reports;
        const uint8_t payload[] = {1};
        EXPECT_EQ(WriteDataBlob("Occupied", payload, 1), 0);
        ASSERT_EQ(reports.messages.size(), 1u);
        EXPECT_FALSE(reports.messages[0].empty());
    }
    EXPECT_TRUE(fs::is_directory(data() + "Occupied.dat"));
    EXPECT_EQ(filesIn(data()), std::vector<std::string>({"Occupied.dat"})) << "no temporary file is left";
    // Names come from captions and typed text: separators and ".." are
    // replaced, so the blob lands inside the folder.
    const uint8_t payload[] = {1};
    EXPECT_EQ(WriteDataBlob("No Such Folder/../Blob", payload, 1), 1);
    EXPECT_EQ(filesIn(data()), std::vector<std::string>({"No Such Folder____Blob.dat", "Occupied.dat"}));
}

TEST_F(DataFolder, DataObjectRoundTripsThroughItsOwnRecord)
{
    Settings saved{3, 1.5f, "/home/u/Pictures"};
    ASSERT_EQ(SaveDataObject("IAMGE_PATH", saved), 1);

    Settings loaded;
    ASSERT_EQ(LoadDataObject("IAMGE_PATH", loaded), 1);
    EXPECT_EQ(loaded.count, 3);
    EXPECT_EQ(loaded.scale, 1.5f);
    EXPECT_EQ(loaded.folder, "/home/u/Pictures");

    // The file holds the record and nothing else: no length, no header.
    EXPECT_EQ(readFileBytes(data() + "IAMGE_PATH.dat").size(), 4u + 4u + 1u + saved.folder.size());
}

TEST_F(DataFolder, MissingOrTruncatedDataObjectReadsAsAbsent)
{
    Settings loaded;
    EXPECT_EQ(LoadDataObject("Text_Attrib", loaded), 0);

    Settings saved{3, 1.5f, "abc"};
    ASSERT_EQ(SaveDataObject("Text_Attrib", saved), 1);
    auto bytes = readFileBytes(data() + "Text_Attrib.dat");
    for (size_t cut : {bytes.size() - 1, size_t(6), size_t(0)}) {
        SCOPED_TRACE(cut);
        writeFileBytes(data() + "Text_Attrib.dat", std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
        EXPECT_EQ(LoadDataObject("Text_Attrib", loaded), 0);
    }
}

TEST_F(DataFolder, FailedDataObjectSaveKeepsThePreviousFile)
{
    Settings good{1, 2.0f, "kept"};
    ASSERT_EQ(SaveDataObject("Current Zarez", good), 1);
    auto before = readFileBytes(data() + "Current Zarez.dat");

    // A writer that fails half-way, as a full disk would make it.
    int result = SaveDataObject("Current Zarez", [](qm::Archive& ar) {
        ar.writeInt32(99);
        throw qm::ArchiveError("write failed");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFileBytes(data() + "Current Zarez.dat"), before);
    EXPECT_EQ(filesIn(data()), std::vector<std::string>({"Current Zarez.dat"}));

    // A file that cannot be created at all: a folder holds its name.
    std::filesystem::create_directories(data() + "Blocked.dat/inside");
    EXPECT_EQ(SaveDataObject("Blocked", good), 0);
}
