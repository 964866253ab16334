// The project file: what a save writes (header, settings, every kind of
// object), that a load gives the same picture back byte for byte, that
// damaged files are refused with the open picture kept whole, that a save
// that cannot be written keeps the old file, and files of older formats.
#include "scene/project_file.h"

#include "geometry/interaction/path_frame.h"
#include "platform/archive.h"
#include "platform/exe_version.h"
#include "platform/replacing_file.h"
#include "render/brushes/paint_brush.h"
#include "render/decorations/decoration.h"
#include "render/decorations/decoration_set.h"
#include "render/effects/texture_effect_registry.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/figure_text_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/star_object.h"
#include "scene/objects/text_object.h"
#include "scene/text/text_ids.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <sys/wait.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qm::test::TestScene;
using Bytes = std::vector<uint8_t>;

// A shadow, an outer edge and a face with a texture effect (a field of the
// newest format).
void decorate(CGraphObject& o, uint32_t face)
{
    CDecorationSet& set = o.GetDecorationSet();
    // Clears what the object already has, so that exactly the three decorations below are stored,
    // in the order they are added.
    set.RemoveAll();
    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->m_distance = 6.0f;
    shadow->m_softness = 6;
    shadow->m_material.m_color = 0x80202020u;
    set.Add(std::move(shadow));
    auto edge = std::make_unique<CEdgeDecoration>();
    edge->m_edgeType = kEdgeOuter;
    edge->m_width = 3.0f;
    edge->m_material.m_color = 0xFF102030u;
    set.Add(std::move(edge));
    auto fill = std::make_unique<CFaceDecoration>();
    fill->m_material.m_color = face;
    fill->m_material.m_effect = CTextureEffectHolder(*GetTextureEffectRegistry().CreateByName("Wood"));
    set.Add(std::move(fill));
}

std::unique_ptr<CStarObject> makeStar(float x, float y)
{
    auto star = std::make_unique<CStarObject>();
    // The size goes in before SetParameters, whose last argument 1 builds the outline at once; a
    // size set later would not be part of that build.
    star->SetSize(40.0f);
    star->SetParameters(0.5f, 6, 0.25f, 10.0f, 1);
    star->m_transform.m_position = CPointF(x, y);
    return star;
}

std::unique_ptr<CElipseObject> makeEllipse(float x, float y, int circle)
{
    auto ellipse = std::make_unique<CElipseObject>();
    ellipse->m_circle = circle;
    ellipse->m_pie = 1;
    ellipse->m_endAngle = 90.0f;
    const qm::Rect box{0, 0, 60, 30};
    // Rebuild works from the fields set above, so the circle flag, the pie flag and the end angle
    // have to come first.
    ellipse->Rebuild(&box);
    ellipse->m_transform.m_position = CPointF(x, y);
    return ellipse;
}

std::unique_ptr<CPainterObject> makePainter(int w, int h)
{
    CPixelBuffer pixels(qm::Rect{0, 0, w, h});
    // A fixed pattern, so that two runs save the same pixels. The product wraps at 32 bits and the
    // shift leaves 24, so the alpha byte stays 0xFF: pixel 0 is 0xFF000000 and pixel 1 is
    // 0xFF9E3779.
    for (int i = 0; i < w * h; ++i)
        pixels.Data()[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    auto painter = std::make_unique<CPainterObject>();
    painter->CreateFromPixels(std::move(pixels));
    painter->SetName("Layer one");
    return painter;
}

// Every kind the program has: a curve, a star, an ellipse and a group of a
// star and a circle, each decorated, and a paint object; settings that
// differ from the defaults.
void fillEveryKind(TestScene& t)
{
    CScene& s = t.scene();
    CProjectSet& settings = s.GetProjectSet();
    settings.m_canvasWidth = 800;
    settings.m_canvasHeight = 600;
    settings.m_outputWidth = 1600;
    settings.m_outputHeight = 1200;
    settings.m_backgroundColor = 0xFF336699u;
    settings.m_smoothTextures = 1;
    CPathFrame path;
    path.AddNode(0, 0, nullptr);
    path.AddNode(20, 5, nullptr);
    path.AddNode(7, 30, nullptr);
    auto curve = std::make_unique<CCurverObject>(path, 3, CPaintBrush());
    decorate(*curve, 0xFFC02020u);
    t.add(std::move(curve));
    auto star = makeStar(100, 120);
    decorate(*star, 0xFF20C020u);
    star->m_transform.m_rotation = 15.0f;
    t.add(std::move(star));
    auto ellipse = makeEllipse(300, 200, 0);
    decorate(*ellipse, 0xFF2020C0u);
    t.add(std::move(ellipse));
    t.add(makeStar(400, 300));
    t.add(makeEllipse(450, 320, 1));
    // Takes the two objects just added, at 3 and 4, and puts one group in their place, so the
    // paint object added next gets index 4. Tests below count on that index and on seven objects
    // in all.
    s.GroupObjectsAt({3, 4}, -1);
    t.add(makePainter(37, 23));
    // Text on an arc, with a name that is not ASCII, and its figure text.
    CTextStyle style;
    // The non-ASCII letters are spelled as bytes, so the text does not depend on the encoding of
    // the source. The escape ends at the t, which is no hex digit.
    style.m_text = "Motion \xC3\xA9t\xC3\xA9";
    style.m_font.m_width = 40;
    style.m_font.m_height = 40;
    style.m_arrangeMode = qm::kArrangeArc;
    auto text = std::make_unique<CTextObject>();
    text->SetTextStyle(style);
    text->m_transform.m_position = CPointF(200, 500);
    decorate(*text, 0xFF808000u);
    // Made before the text is moved into the scene, because the pointer is null after that move.
    std::unique_ptr<CFigureTextObject> figure = text->ToFigureText();
    figure->m_transform.m_position = CPointF(600, 500);
    t.add(std::move(text));
    t.add(std::move(figure));
}

Bytes saveBytes(CScene& s, const std::string& path)
{
    // EXPECT and not ASSERT, because gtest's ASSERT can only be used in functions returning void.
    EXPECT_TRUE(s.SaveProject(path));
    return qm::test::readFileBytes(path);
}

void putUInt32(Bytes& b, size_t at, uint32_t v)
{
    // Low byte first, as the archive stores integers. It overwrites in place, so at + 4 must not
    // pass the end. The value 0x003F0000 at offset 4 puts 0x3F in byte 6.
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

bool sameVersionRecord(const qm::FixedVersionInfo& a, const qm::FixedVersionInfo& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list. The names come in the directory's own
    // order, so a comparison of several names needs sortedFilesIn.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(dir);
    }
    return names;
}

TEST(ProjectFile, AFileStartsWithTheVersionHeaderAndTheSettings)
{
    TestScene t;
    CProjectSet& settings = t.scene().GetProjectSet();
    // The variable is a reference, so this resets the scene's own settings to the defaults, and
    // the bytes below do not depend on what the fixture set up.
    settings = CProjectSet();
    settings.m_backgroundColor = 0xFF112233u;
    const Bytes file = saveBytes(t.scene(), t.folder() + "/empty.qmw");
    // 52 bytes: 20 of header, 28 of settings and 4 of count, with integers low byte first. Format
    // 62 is the 0x3E in byte 6, in the upper half of the second word; the colour 0xFF112233 is
    // written as 33 22 11 FF.
    const Bytes expected = {
        0x01, 0,    0,    0,    0, 0, 0x3E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, // header
        0,    1,    0,    0,    0, 1, 0,    0,                                        // canvas 256 x 256
        0x33, 0x22, 0x11, 0xFF, 1, 0, 0,    0, 0, 0, 0, 0,                            // background, reserved, smooth
        0,    1,    0,    0,    0, 1, 0,    0,                                        // output 256 x 256
        0,    0,    0,    0,                                                          // no objects
    };
    EXPECT_EQ(file, expected);
}

TEST(ProjectFile, SaveLoadSaveGivesTheSameBytesForEveryKind)
{
    TestScene t;
    fillEveryKind(t);
    CScene& s = t.scene();
    const Bytes body = t.bytes();
    const std::vector<std::string> kinds = t.kinds();
    EXPECT_EQ(kinds, (std::vector<std::string>{qm::kKindCurver, qm::kKindStar, qm::kKindElipse, qm::kKindCompound,
                                               qm::kKindPainter, qm::kKindText, qm::kKindFigureText}));
    const std::string first = t.folder() + "/first.qmw";
    const Bytes a = saveBytes(s, first);
    ASSERT_GT(a.size(), 100u);

    // Open over a different picture with undo steps of its own.
    s.Reset(1);
    t.addFixed(5, 5);
    s.SetModified(1);
    ASSERT_TRUE(s.OpenFile(first));
    EXPECT_EQ(t.kinds(), kinds);
    EXPECT_EQ(t.bytes(), body);
    EXPECT_EQ(s.GetProjectSet().m_canvasWidth, 800);
    EXPECT_EQ(s.GetProjectSet().m_outputHeight, 1200);
    EXPECT_EQ(s.GetProjectSet().m_backgroundColor, 0xFF336699u);
    EXPECT_EQ(s.IsModified(), 0);
    EXPECT_EQ(t.m_documentFlag, 0);
    EXPECT_EQ(t.undo().CanUndo(), 0);
    // Opening must leave the program's own version record in force; one left over from the file
    // would steer how later records are written.
    EXPECT_TRUE(sameVersionRecord(qm::CurrentVersionRecord(), qm::ExecutableVersionInfo()));
    // The paint object's pixels and name came back.
    auto* painter = dynamic_cast<CPainterObject*>(s.GetObjectAt(4));
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->GetName(), "Layer one");
    EXPECT_EQ(painter->GetPixels().Width(), 37);

    const Bytes b = saveBytes(s, t.folder() + "/second.qmw");
    EXPECT_EQ(a, b);
    // A capital extension is a project too.
    const std::string upper = t.folder() + "/third.QMW";
    qm::test::writeFileBytes(upper, a);
    s.Reset(0);
    ASSERT_TRUE(s.OpenFile(upper));
    EXPECT_EQ(t.bytes(), body);
}

TEST(ProjectFile, DamagedFilesAreRefusedAndThePictureIsKept)
{
    TestScene t;
    fillEveryKind(t);
    CScene& s = t.scene();
    const Bytes good = saveBytes(s, t.folder() + "/good.qmw");
    const size_t countAt = qm::kVersionHeaderBytes + qm::kProjectSetBytes;
    // By the layout in the test above the count is at 20 + 28 = 48 and the first kind name at 52,
    // beginning with its length byte. So firstKindAt + 6 is the last letter, and "Curver" turns
    // into "CurveX" below.
    const size_t firstKindAt = countAt + 4;
    ASSERT_EQ(good[firstKindAt], 6); // "Curver"

    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // The inner lambda keeps n by value, since it runs after truncateAt has returned. The minimum
    // keeps a length beyond the end from growing the file.
    const auto truncateAt = [](size_t n) { return [n](Bytes& b) { b.resize(std::min(n, b.size())); }; };
    // The good file holds seven objects, so a count of 8 makes the reader run out of data and 6
    // leaves bytes over. The last two cases write the format word: 0x003F is 63, one above the
    // current 62, and 0x0010 is 16.
    const std::vector<Case> cases = {
        {"empty", truncateAt(0)},
        {"inside the header", truncateAt(10)},
        {"after the header", truncateAt(qm::kVersionHeaderBytes)},
        {"inside the settings", truncateAt(30)},
        {"before the count", truncateAt(countAt)},
        {"inside the first kind", truncateAt(firstKindAt + 3)},
        {"inside the first record", truncateAt(firstKindAt + 20)},
        {"halfway", truncateAt(good.size() / 2)},
        {"one byte short", truncateAt(good.size() - 1)},
        {"a negative count", [&](Bytes& b) { putUInt32(b, countAt, 0xFFFFFFFFu); }},
        {"a huge count", [&](Bytes& b) { putUInt32(b, countAt, 0x7FFFFFFFu); }},
        {"one object more than held", [&](Bytes& b) { putUInt32(b, countAt, 8); }},
        {"one object less than held", [&](Bytes& b) { putUInt32(b, countAt, 6); }},
        {"bytes after the last object", [](Bytes& b) { b.push_back(0); }},
        {"an unknown kind", [&](Bytes& b) { b[firstKindAt + 6] = 'X'; }},
        {"a newer format", [](Bytes& b) { putUInt32(b, 4, 0x003F0000u); }},
        {"an older format whose records do not fit", [](Bytes& b) { putUInt32(b, 4, 0x00100000u); }},
    };

    // The picture that must survive: its own objects, settings, modified
    // flag and an undo step.
    s.Reset(0);
    t.addFixed(10, 10);
    t.add(makeStar(50, 60));
    s.GetProjectSet().m_canvasWidth = 320;
    s.GetProjectSet().m_backgroundColor = 0xFFABCDEFu;
    s.SetModified(1);
    // Taken after the last change: each refused file must leave the scene equal to this. The cases
    // share one scene, so a leftover from one of them would fail the following ones too.
    const Bytes before = t.bytes();
    const CProjectSet settingsBefore = s.GetProjectSet();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        c.damage(bad);
        const std::string path = t.folder() + "/bad.qmw";
        qm::test::writeFileBytes(path, bad);
        qm::test::ReportCapture reports;
        EXPECT_FALSE(s.OpenFile(path));
        ASSERT_EQ(reports.m_reports.size(), 1u);
        EXPECT_NE(reports.m_reports[0].find(path), std::string::npos) << reports.m_reports[0];
        EXPECT_EQ(t.bytes(), before);
        EXPECT_EQ(s.GetProjectSet(), settingsBefore);
        EXPECT_EQ(s.IsModified(), 1);
        EXPECT_TRUE(sameVersionRecord(qm::CurrentVersionRecord(), qm::ExecutableVersionInfo()));
    }
    // The undamaged file still opens.
    qm::test::writeFileBytes(t.folder() + "/again.qmw", good);
    EXPECT_TRUE(s.OpenFile(t.folder() + "/again.qmw"));
}

TEST(ProjectFile, AFileThatCannotBeOpenedSaysSo)
{
    TestScene t;
    t.addFixed(1, 1);
    const Bytes before = t.bytes();
    qm::test::ReportCapture reports;
    EXPECT_FALSE(t.scene().OpenFile(t.folder() + "/missing.qmw"));
    const std::string folder = t.folder() + "/folder.qmw";
    // On Linux a folder can be opened for reading although reading from it fails, so this is a
    // different case from a missing file; both end in the same message.
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_FALSE(t.scene().OpenFile(folder));
    EXPECT_EQ(reports.m_reports, (std::vector<std::string>{"Open File error!", "Open File error!"}));
    EXPECT_EQ(t.bytes(), before);
}

// Root passes every permission check; the file-system user id of nobody
// makes this thread's checks those of an ordinary user for a scope.
class OrdinaryFileAccess
{
public:
    OrdinaryFileAccess() : m_root(geteuid() == 0)
    {
        if (m_root)
            setfsuid(65534);
    }
    ~OrdinaryFileAccess()
    {
        // The effective user stayed 0, which is what allows the switch back. Leaving 0 dropped the
        // capabilities that override file permissions; the return restores them.
        if (m_root)
            setfsuid(0);
    }

private:
    bool m_root;
};

TEST(ProjectFile, ASaveThatCannotBeWrittenKeepsTheOldFileAndTheFlag)
{
    TestScene t;
    fillEveryKind(t);
    CScene& s = t.scene();
    const std::string folder = t.folder() + "/locked";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/picture.qmw";
    const Bytes old = saveBytes(s, path);
    // Makes the picture differ from the saved file; otherwise old bytes could not be told from new
    // ones.
    t.addFixed(3, 3);
    s.SetModified(1);
    // The ordinary user must be able to pass through the parent folder, or the save would fail for
    // that reason and not because of the locked folder.
    chmod(t.folder().c_str(), 0755);
    // Without write permission on the folder no file can be created or renamed in it, whatever the
    // permissions of the picture itself.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    {
        qm::test::ReportCapture reports;
        // Ends with the block, before the chmod below, which the ordinary user would not be
        // allowed to do on a folder owned by root.
        const OrdinaryFileAccess asUser;
        EXPECT_FALSE(s.SaveProject(path));
        ASSERT_EQ(reports.m_reports.size(), 1u);
        EXPECT_NE(reports.m_reports[0].find("could not be saved"), std::string::npos) << reports.m_reports[0];
    }
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(qm::test::readFileBytes(path), old);
    EXPECT_EQ(s.IsModified(), 1);
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"picture.qmw"});

    // A save that works replaces the file whole, keeps its permissions and
    // leaves no temporary file.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_TRUE(s.SaveProject(path));
    EXPECT_NE(qm::test::readFileBytes(path), old);
    struct stat st
    {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"picture.qmw"});
}

// A save killed after writing part of its file: its temporary file stays.
void killedSave(const std::string& path)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        std::unique_ptr<qm::ReplacingFileStream> file = qm::ReplacingFileStream::create(path, error);
        if (file)
            file->write("half a picture", 14);
        // SIGKILL cannot be caught, so the stream's destructor does not run and the temporary file
        // stays. The _exit matters only if raise returns; it keeps the child from going on with
        // the parent's tests.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Shows only that the child was killed, not that it had created its file, so the callers check
    // the number of files themselves.
    ASSERT_TRUE(WIFSIGNALED(status));
}

std::vector<std::string> sortedFilesIn(const std::string& folder)
{
    std::vector<std::string> names = filesIn(folder);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ProjectFile, TemporaryFilesOfKilledSavesGoWithTheNextSaveOrOpen)
{
    TestScene t;
    fillEveryKind(t);
    CScene& s = t.scene();
    const std::string folder = t.folder() + "/killed";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/picture.qmw";
    saveBytes(s, path);
    // Files that only look alike stay: another project's, a backup, a
    // shorter suffix.
    const std::vector<std::string> bystanders = {"other.qmw.Ab12Cd", "picture.qmw.Ab12C", "picture.qmw.bak"};
    for (const std::string& name : bystanders)
        qm::test::writeFileBytes(folder + "/" + name, Bytes{1, 2, 3});
    std::vector<std::string> kept = bystanders;
    kept.push_back("picture.qmw");
    std::sort(kept.begin(), kept.end());

    killedSave(path);
    // Proves that the killed save left its file; without this the check after the next save would
    // pass with nothing to remove.
    ASSERT_EQ(sortedFilesIn(folder).size(), kept.size() + 1);
    EXPECT_TRUE(s.SaveProject(path));
    EXPECT_EQ(sortedFilesIn(folder), kept);

    killedSave(path);
    ASSERT_EQ(sortedFilesIn(folder).size(), kept.size() + 1);
    ASSERT_TRUE(s.OpenFile(path, qm::Rect{}));
    EXPECT_EQ(sortedFilesIn(folder), kept);

    // A save still running holds its file: the next save leaves it alone.
    std::string error;
    std::unique_ptr<qm::ReplacingFileStream> running = qm::ReplacingFileStream::create(path, error);
    ASSERT_TRUE(running) << error;
    killedSave(path);
    EXPECT_TRUE(s.SaveProject(path));
    std::vector<std::string> withRunning = kept;
    // The temporary path has the folder in front; the + 1 also cuts the slash, leaving the bare
    // name as filesIn lists it.
    withRunning.push_back(running->temporaryPath().substr(folder.size() + 1));
    std::sort(withRunning.begin(), withRunning.end());
    EXPECT_EQ(sortedFilesIn(folder), withRunning);
    // Dropping the unfinished stream removes its temporary file, and the picture stays.
    running.reset();
    EXPECT_EQ(sortedFilesIn(folder), kept);
}

// The start of a project file of the given format version by hand: header,
// settings (canvas w x h), the count.
void writeHeader(qm::Archive& ar, int formatVersion, int w, int h, int count)
{
    ar.writeUInt32(1);
    // The format version sits in the upper half of the second word: 61 gives 0x003D0000.
    ar.writeUInt32(static_cast<uint32_t>(formatVersion) << 16);
    ar.writeUInt32(0);
    ar.writeUInt32(0);
    ar.writeUInt32(0x00010000);
    // Seven words: canvas, opaque black background, reserved 1, smoothing 0, and an output size
    // equal to the canvas. The cast gives the list a single element type, since 0xFF000000 alone
    // is unsigned.
    for (int32_t v : {w, h, static_cast<int32_t>(0xFF000000), 1, 0, w, h})
        ar.writeInt32(v);
    ar.writeInt32(count);
}

TEST(ProjectFile, OlderFormatsAreReadByTheirGates)
{
    TestScene t;
    CScene& s = t.scene();
    // Format 61: an ellipse record without the circle flag.
    qm::MemoryStream stream61;
    {
        qm::Archive ar(stream61, qm::Archive::Mode::Store);
        writeHeader(ar, 61, 640, 480, 1);
        ar.writeString(qm::kKindElipse);
        ar.writeFloat(0.0f);  // start angle
        ar.writeFloat(90.0f); // end angle
        ar.writeInt32(1);     // pie
        ar.writeInt32(70);    // width
        ar.writeInt32(35);    // height
        CElipseObject shared; // the shared record as format 61 wrote it
        shared.m_transform.m_position = CPointF(12, 34);
        // Must be in force before the Serialize call and end before OpenFile; the fields written
        // by hand above do not depend on it.
        const qm::ScopedFormatVersion older(61);
        // The qualified call skips the ellipse's own part, which is already written by hand above,
        // and writes just the shared record.
        shared.CGraphObject::Serialize(ar);
        ar.flush();
    }
    const std::string path61 = t.folder() + "/old61.qmw";
    qm::test::writeFileBytes(path61, stream61.bytes());
    t.addFixed(1, 1);
    ASSERT_TRUE(s.OpenFile(path61));
    ASSERT_EQ(s.GetObjectCount(), 1);
    auto* ellipse = dynamic_cast<CElipseObject*>(s.GetObjectAt(0));
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->m_circle, 0);
    EXPECT_EQ(ellipse->m_width, 70);
    EXPECT_EQ(ellipse->m_height, 35);
    EXPECT_EQ(ellipse->m_endAngle, 90.0f);
    EXPECT_EQ(ellipse->m_transform.m_position, CPointF(12, 34));
    EXPECT_EQ(s.GetProjectSet().m_canvasWidth, 640);
    EXPECT_EQ(qm::CurrentFormatVersion(), qm::kFormatVersion);

    // Saved again, the picture is in this build's format and reads back the
    // same.
    const Bytes resaved = saveBytes(s, t.folder() + "/now.qmw");
    EXPECT_EQ(resaved[6], qm::kFormatVersion);
    ASSERT_TRUE(s.OpenFile(t.folder() + "/now.qmw"));
    EXPECT_EQ(saveBytes(s, t.folder() + "/again.qmw"), resaved);
}

TEST(ProjectFile, VersionHeaderReadsAndWritesFiveWordsInOrder)
{
    qm::FixedVersionInfo record{};
    record.signature = 0xAAAAAAAAu;
    record.productVersionMS = 1;
    record.productVersionLS = 0x00390007u;
    record.fileDateMS = 2;
    record.fileDateLS = 3;
    record.structVersion = 0x00010000u;
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        WriteVersionHeader(ar, record);
        ar.flush();
    }
    // The order is product version, file date, structure version, each word low byte first:
    // 0x00390007 becomes 07 00 39 00.
    EXPECT_EQ(stream.bytes(), (Bytes{1, 0, 0, 0, 7, 0, 0x39, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 1, 0}));
    // The stream stands at its end after writing, so it has to go back to the start before the
    // load.
    stream.rewind();
    qm::FixedVersionInfo back{};
    back.signature = 0x55u;
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    ReadVersionHeader(ar, back);
    // The upper half of 0x00390007 is 0x39, which is 57; the 7 in the lower half does not count.
    EXPECT_EQ(back.formatVersion(), 57);
    EXPECT_EQ(back.fileDateLS, 3u);
    EXPECT_EQ(back.structVersion, 0x00010000u);
    EXPECT_EQ(back.signature, 0x55u); // not part of the header
}

} // namespace
