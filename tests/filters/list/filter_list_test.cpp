// The ordered filter list through the registry and the run protocol: ids,
// names and menu places; Mirror, Flip and Reverse Alpha on a paint object
// with undo and under a selection; every built filter running through the
// framework with its defaults; Color Quantize.
#include "filters/list/filter_list.h"

#include "filters/framework/filter_ids.h"
#include "filters/list/paint_filters.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"

#include "render/images/image_file.h"
#include "render/material/material.h"
#include "tests/filters/framework/filter_test_support.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/palette_host_stub.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace qm::test;

// An OK at once for every filter with parameters (the defaults apply).
class OkDialogs : public qm::FilterDialogFactory
{
public:
    // Claiming a dialog for every filter is what makes the entries with parameters available; with
    // a null factory the registry reports them as unavailable.
    bool HasDialog(const CPaintFilter&) const override { return true; }
    std::unique_ptr<qm::FilterDialog> MakeDialog(CPaintFilter&) override
    {
        // ScriptedDialog calls StartPreview before the script, so even this immediate OK comes
        // after a started preview.
        return std::make_unique<ScriptedDialog>([](qm::FilterRun&) { return true; });
    }
};

// A scene with one selected paint object and a registry whose entries run against it. The order of
// the members matters: context is a reference into host, so host has to be initialised first, and
// the scene that context points at is destroyed after both the registry and the host.
struct ListFixture
{
    TestScene t;
    std::shared_ptr<qm::FilterRunHost> host = std::make_shared<qm::FilterRunHost>();
    qm::FilterRunContext& context = host->context;
    CFilterRegistry registry;
    CPainterObject* painter = nullptr;
    std::vector<uint32_t> original;

    // The caller keeps ownership of the factory, so a test declares it before the fixture and it
    // outlives every run. Null means that no filter has a dialog.
    explicit ListFixture(qm::FilterDialogFactory* dialogs = nullptr)
    {
        context.scene = &t.scene();
        host->dialogs = dialogs;
        // The fixture holds on to its host because the registered entries run nothing once the
        // host's last owner has released it.
        qm::RegisterPaintFilters(registry, host);
        // The fixed seed gives the same pixels on every run, with alpha random as well. The odd
        // width leaves a middle column, x = 16, that Mirror maps onto itself.
        painter = addRandomPainter(t, 33, 20, 11);
        painter->SetSelected(1);
        // A copy taken before any command runs; every later comparison and undo check measures
        // against it.
        original = pixelsOf(painter->GetPixels());
    }
    // Copies the pixels afresh at each call, so a value kept from before a run or an undo can be
    // compared with one taken afterwards.
    std::vector<uint32_t> now() const { return pixelsOf(painter->GetPixels()); }
};

// Keeps the order of the items, so comparing the result with an expected list checks the menu
// order as well as the names.
std::vector<std::string> names(const std::vector<FilterMenuItem>& items)
{
    std::vector<std::string> out;
    for (const FilterMenuItem& item : items)
        out.push_back(item.name);
    return out;
}

// A command id is kFilterCommandBase plus the entry's position in the list, so inserting or
// reordering entries moves these numbers: Mirror at index 6 is 30006, Color Quantize at index 18
// is 30018.
constexpr int kMirror = 30006;
constexpr int kFlip = 30007;
constexpr int kReverseAlpha = 30017;
constexpr int kColorQuantize = 30018;

} // namespace

TEST(FilterList, IdsNamesAndMenuPlaces)
{
    ListFixture f;
    const std::vector<std::string> expected = {"Blur",          "Fill",         "Saturation/Hue Adjust",
                                               "Curve Adjust",  "Color Emboss", "Brightness/Contrast",
                                               "Mirror",        "Flip",         "Negative",
                                               "Pesudo Color",  "Emboss",       "Threshold",
                                               "Gamma",         "Gray",         "Edge",
                                               "Soften",        "Sharpen",      "Reverse Alpha",
                                               "Color Quantize"};
    // Fatal on a mismatch, because the loop below indexes expected by the registry's own count.
    ASSERT_EQ(f.registry.GetCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < f.registry.GetCount(); ++i)
        EXPECT_EQ(f.registry.EntryForCommand(qm::kFilterCommandBase + i)->name, expected[static_cast<size_t>(i)]);

    // The 19 entries are split between the two menu levels, 11 under colour and 8 at the top, and
    // each level keeps the order of the list.
    const FilterMenuLayout layout = f.registry.BuildMenu();
    EXPECT_EQ(names(layout.color),
              (std::vector<std::string>{"Saturation/Hue Adjust", "Curve Adjust", "Brightness/Contrast", "Negative",
                                        "Pesudo Color", "Threshold", "Gamma", "Gray", "Soften", "Sharpen",
                                        "Color Quantize"}));
    EXPECT_EQ(names(layout.top), (std::vector<std::string>{"Blur", "Fill", "Color Emboss", "Mirror", "Flip", "Emboss",
                                                           "Edge", "Reverse Alpha"}));
    EXPECT_EQ(layout.color.back().commandId, kColorQuantize);

    // Without dialogs only the filters without parameters can run.
    const std::set<int> runnable = {30006, 30007, 30008, 30009, 30010, 30013, 30014, 30017};
    // Walks the whole command range and not just the registered entries, so an id with no entry
    // behind it has to be reported as unavailable too.
    for (int id = qm::kFilterCommandBase; id < qm::kFilterCommandBase + qm::kFilterCommandRange; ++id)
        EXPECT_EQ(f.registry.IsAvailable(id), runnable.count(id) == 1) << id;
    // The list's own filters agree with it about their names and levels.
    for (const qm::FilterListEntry& entry : qm::paintFilterList()) {
        // A list entry may come without a maker; then there is no filter object to compare it
        // with.
        if (!entry.make)
            continue;
        const std::unique_ptr<CPaintFilter> filter = entry.make();
        EXPECT_STREQ(filter->GetName(), entry.name);
        EXPECT_EQ(filter->GetMenuLevel(), entry.level);
    }
}

// Each of the three filters is its own inverse, so a second run has to bring back the original
// bytes. That also gives three distinct states to step through with undo: twice, once and not at
// all filtered.
TEST(FilterList, MirrorFlipReverseAlphaTwiceRestoreAndUndoInOneStep)
{
    for (const int id : {kMirror, kFlip, kReverseAlpha}) {
        // A fresh fixture for each id, so that the undo history checked at the end holds this
        // filter's runs alone.
        ListFixture f;
        ASSERT_EQ(f.registry.RunCommand(id), 1) << id;
        const std::vector<uint32_t> once = f.now();
        // Without this check a filter that did nothing would pass the restore checks that follow.
        EXPECT_NE(once, f.original) << id;
        ASSERT_EQ(f.registry.RunCommand(id), 1);
        EXPECT_EQ(f.now(), f.original) << id;
        // Two runs, two undo steps; the first undo gives the state after one.
        ASSERT_TRUE(f.t.undo().Undo());
        EXPECT_EQ(f.now(), once) << id;
        ASSERT_TRUE(f.t.undo().Undo());
        EXPECT_EQ(f.now(), f.original) << id;
        // Nothing is left after two undos, so each run recorded exactly one step.
        EXPECT_FALSE(f.t.undo().CanUndo());
    }
}

TEST(FilterList, MirrorPixelsAreExchangedWholeInEveryRow)
{
    ListFixture f;
    ASSERT_EQ(f.registry.RunCommand(kMirror), 1);
    const std::vector<uint32_t> now = f.now();
    // Column x takes the pixel from column 32 - x of the same row: column 0 reads 32, column 16
    // reads itself. Whole 32-bit values are compared, so alpha has to move with its colour.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 33; ++x)
            ASSERT_EQ(now[static_cast<size_t>(y * 33 + x)], f.original[static_cast<size_t>(y * 33 + 32 - x)]);
}

TEST(FilterList, UnderASelectionOnlySelectedPixelsChange)
{
    ListFixture f;
    // The object lies on canvas (0, 0)..(33, 20); select columns 5..15, rows 4..12.
    CPointFArray ring;
    for (const CPointF& c : {CPointF(5, 4), CPointF(15, 4), CPointF(15, 12), CPointF(5, 12)})
        ring.Add(c);
    f.t.scene().GetSelectionArea().SetFromPathArray({ring});
    // The axis of the expected mirror comes from the object's own bounds and not from the ring's
    // coordinates, so the check follows whatever rounding the selection applies.
    const qm::Rect bounds = f.painter->GetSelectionBounds();
    ASSERT_FALSE(bounds.isEmpty());
    ASSERT_EQ(f.registry.RunCommand(kMirror), 1);
    const std::vector<uint32_t> now = f.now();
    CMaskBuffer* mask = f.painter->GetSelectionMask();
    ASSERT_NE(mask, nullptr);
    int changed = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 33; ++x) {
            const size_t i = static_cast<size_t>(y * 33 + x);
            // A mask value of 0 must leave the pixel alone. Values from 1 to 254 are partly
            // selected, and the test makes no claim about their result.
            const bool inside = mask->Data()[i] != 0;
            if (!inside)
                ASSERT_EQ(now[i], f.original[i]) << x << "," << y;
            else if (mask->Data()[i] == 255 && now[i] != f.original[i]) {
                // Fully selected: mirrored inside the selection's bounds.
                const int mirrored = bounds.left + bounds.right - 1 - x;
                // The right bound is exclusive, hence the - 1: with bounds from 5 to 15, column 5
                // takes the pixel of column 14 and column 14 that of column 5.
                EXPECT_EQ(now[i], f.original[static_cast<size_t>(y * 33 + mirrored)]);
                ++changed;
            }
        }
    }
    // Pixels that kept their value skip the mirror check, so this count proves that the check was
    // reached at least once.
    EXPECT_GT(changed, 0);
    ASSERT_TRUE(f.t.undo().Undo());
    EXPECT_EQ(f.now(), f.original);
}

// The expected bytes come from driving a second instance of the filter by hand; the framework's
// run has to give exactly the same.
TEST(FilterList, EveryBuiltFilterRunsThroughTheFrameworkWithItsDefaults)
{
    OkDialogs dialogs;
    for (const qm::FilterListEntry& entry : qm::paintFilterList()) {
        if (!entry.make)
            continue;
        ListFixture f(&dialogs);
        // What the filter's own Process makes of the pixels with its defaults.
        std::unique_ptr<CPaintFilter> direct = entry.make();
        // The source is handed over and processed before RunCommand, which changes the painter's
        // pixels. The requested record is taken first, then prepared, then used by Process; with
        // nothing stored beforehand it holds the defaults.
        direct->m_source = f.painter->GetPixels();
        direct->TakeRequestedParameters();
        direct->PrepareParameters();
        ASSERT_TRUE(direct->Process({}));
        // The id is looked up by name. If no entry matches, it stays 0, which lies below the
        // filter commands, and the availability check reports the entry.
        int id = 0;
        for (int i = 0; i < f.registry.GetCount(); ++i)
            if (f.registry.GetEntry(i)->name == entry.name)
                id = qm::kFilterCommandBase + i;
        ASSERT_TRUE(f.registry.IsAvailable(id)) << entry.name;
        ASSERT_EQ(f.registry.RunCommand(id), 1) << entry.name;
        EXPECT_EQ(f.now(), pixelsOf(direct->m_result)) << entry.name;
        // Defaults may leave the pixels as they were, so an undo step is asked for only when
        // something changed.
        if (f.now() != f.original) {
            ASSERT_TRUE(f.t.undo().Undo()) << entry.name;
            EXPECT_EQ(f.now(), f.original) << entry.name;
        }
    }
}

TEST(FilterList, ColorQuantizeLeavesAtMostEightColoursAndKeepsAlpha)
{
    OkDialogs dialogs;
    ListFixture f(&dialogs);
    ASSERT_EQ(f.registry.RunCommand(kColorQuantize), 1);
    std::set<uint32_t> colours;
    const std::vector<uint32_t> now = f.now();
    for (size_t i = 0; i < now.size(); ++i) {
        // Alpha is masked out because the limit of eight applies to colours; the random alpha
        // would otherwise make nearly every pixel distinct.
        colours.insert(now[i] & 0x00FFFFFFu);
        ASSERT_EQ(now[i] >> 24, f.original[i] >> 24);
    }
    EXPECT_LE(colours.size(), 8u);
    // More than one colour rules out a result that was simply flattened.
    EXPECT_GT(colours.size(), 1u);
}

TEST(FilterList, ColorQuantizeStoppedWithEscLeavesTheObject)
{
    OkDialogs dialogs;
    ListFixture f(&dialogs);
    // Set after the entries were registered and still effective, because they reach the context
    // through the host when they run. The stop request is true from the first time it is asked.
    f.context.makeUiPass = [] {
        qm::FilterPassHooks hooks;
        hooks.stopRequested = [] { return true; };
        return hooks;
    };
    // The return value 1 says that the command was run, not that it changed the object: a stopped
    // run returns it too.
    ASSERT_EQ(f.registry.RunCommand(kColorQuantize), 1);
    EXPECT_EQ(f.now(), f.original);
    EXPECT_FALSE(f.t.undo().CanUndo());
}

TEST(FilterList, CallbacksRunNothingOnceTheirHostIsGoneAndANewHostTakesThemOver)
{
    // Built by hand instead of with ListFixture, which would keep its own host alive for the whole
    // test.
    TestScene t;
    CPainterObject* painter = addRandomPainter(t, 12, 9, 3);
    painter->SetSelected(1);
    const std::vector<uint32_t> original = pixelsOf(painter->GetPixels());
    CFilterRegistry registry;
    auto first = std::make_shared<qm::FilterRunHost>();
    first->context.scene = &t.scene();
    qm::RegisterPaintFilters(registry, first);
    const int count = registry.GetCount();
    // This was the only owner; the registry's entries do not keep the host alive.
    first.reset();
    // The context the entries knew is freed: they run nothing.
    EXPECT_EQ(registry.RunCommand(kMirror), 0);
    EXPECT_EQ(pixelsOf(painter->GetPixels()), original);
    // A second owner binds the same entries instead of adding more.
    auto second = std::make_shared<qm::FilterRunHost>();
    second->context.scene = &t.scene();
    qm::RegisterPaintFilters(registry, second);
    // Registering again has to leave the count unchanged, or each new owner would add a second set
    // of menu entries.
    EXPECT_EQ(registry.GetCount(), count);
    EXPECT_EQ(registry.RunCommand(kMirror), 1);
    EXPECT_NE(pixelsOf(painter->GetPixels()), original);
}

TEST(FilterList, FillStartsFromTheColourWindowsMaterial)
{
    // The stub and its colour are in place before any filter is constructed, since a new
    // FillFilter starts both its working and its requested record from that material.
    qm::test::PaletteHostStub palette;
    palette.material.m_color = 0xff123456u;
    OkDialogs dialogs;
    ListFixture f(&dialogs);
    const qm::FillFilter filter;
    EXPECT_EQ(filter.Working().material.m_color, 0xff123456u);
    EXPECT_EQ(filter.Requested().material.m_color, 0xff123456u);
    // Fill is at index 1 of the list.
    ASSERT_EQ(f.registry.RunCommand(30001), 1);
    for (uint32_t p : f.now())
        ASSERT_EQ(p, 0xff123456u);
}

namespace {

// Color Emboss through the run: the worker's previews as the UI thread
// takes them, for the script to change one thing at a time.
struct EmbossRun
{
    // The tests pass this filter straight to RunPaintFilter, so they can send records of its own
    // type; the fixture supplies the scene, the context and the painter.
    ListFixture f;
    qm::ColorEmbossFilter filter;
    PostQueue posts;

    // Installed before any run starts, so the worker's first post already lands in the queue.
    EmbossRun() { posts.install(f.context); }
    // Sends the record and waits for the preview of it.
    std::vector<uint32_t> previewOf(qm::FilterRun& run, const CColorEmbossParams& params)
    {
        // The generation is read after the request, so it names this record and not the one
        // before.
        run.RequestParameters(qm::ColorEmbossRecord{params, nullptr});
        const uint64_t wanted = run.RequestedGeneration();
        std::pair<uint64_t, uint64_t> post;
        // Posts of older generations are taken off the queue and dropped without being delivered.
        // Each call of next waits up to 10 s, so the loop gives up only when the worker has stayed
        // silent that long.
        while (posts.next(post))
            if (post.second == wanted && f.context.DeliverPreview(post.first, post.second))
                return f.now();
        ADD_FAILURE() << "no preview of generation " << wanted;
        return {};
    }
};

} // namespace

TEST(FilterList, ColorEmbossPreviewsABackgroundOrAnOnFlagChangeAlone)
{
    EmbossRun e;
    CColorEmbossParams params;
    ScriptedDialog dialog([&](qm::FilterRun& run) {
        const std::vector<uint32_t> first = e.previewOf(run, params);
        params.m_background.m_color = 0xff2040c0u;
        const std::vector<uint32_t> background = e.previewOf(run, params);
        EXPECT_NE(background, first);
        // Light 3 is off by default, so this changes the on flag and nothing else in the record.
        params.m_light.m_lights[2].m_enabled = 1;
        const std::vector<uint32_t> light3 = e.previewOf(run, params);
        EXPECT_NE(light3, background);
        // Cancel. RunPaintFilter still returns 1; the painter's pixels show that the previews were
        // taken back.
        return false;
    });
    ASSERT_EQ(qm::RunPaintFilter(e.f.context, e.filter, &dialog), 1);
    // Cancel: the bytes as they were, nothing to undo.
    EXPECT_EQ(e.f.now(), e.f.original);
    EXPECT_FALSE(e.f.t.undo().CanUndo());
}

TEST(FilterList, AnImageBackgroundUnderABurstOfChangesIsFilledOnTheCallersThread)
{
    qm::test::ImageReaderScope reader;
    qm::test::TempDir dir;
    const std::string path = dir.file("texture.png");
    {
        // The multiplication spreads the index over the colour bits, so neighbouring texels
        // differ; the OR makes every texel opaque whatever the product leaves in the top byte.
        std::vector<uint32_t> px(64 * 48);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        CImageFile file;
        ASSERT_EQ(file.Save(path, 0, 0, 64, 48, px.data()), 1);
    }
    EmbossRun e;
    ScriptedDialog dialog([&](qm::FilterRun& run) {
        // Changes as fast as a drag sends them, the background switching
        // between the image and a colour, the worker filtering meanwhile.
        for (int i = 0; i < 60; ++i) {
            // A new record each time, so an odd step carries no trace of the image path set by the
            // step before.
            CColorEmbossParams params;
            if (i % 2 == 0) {
                params.m_background.m_kind = kMaterialImage;
                params.m_background.SetImagePath(path);
            }
            // The depth runs from 10 to 69, so no two records of the burst are equal.
            params.m_light.m_depth = static_cast<float>(10 + i);
            run.RequestParameters(qm::ColorEmbossRecord{params, nullptr});
            std::pair<uint64_t, uint64_t> post;
            // Asks pending first because next would wait up to 10 s on an empty queue and break up
            // the burst. Only this thread takes posts, so a post that was counted is still there.
            while (e.posts.pending() > 0 && e.posts.next(post))
                e.f.context.DeliverPreview(post.first, post.second);
        }
        // OK may come while the worker is still behind; the result must nevertheless be that of
        // the last record sent.
        return true;
    });
    ASSERT_EQ(qm::RunPaintFilter(e.f.context, e.filter, &dialog), 1);
    // OK: the last record (a colour background, depth 69) is what stays.
    ASSERT_TRUE(e.f.t.undo().Undo());
    // The undo above brings the source pixels back for the filter driven by hand; the redo returns
    // the run's result for the final comparison.
    qm::ColorEmbossFilter direct;
    direct.m_source = e.f.painter->GetPixels();
    ASSERT_TRUE(e.f.t.undo().Redo());
    CColorEmbossParams last;
    last.m_light.m_depth = 69.0f;
    // Stored first, so that TakeRequestedParameters picks up this record in place of the defaults.
    direct.StoreRequested(qm::ColorEmbossRecord{last, nullptr});
    direct.TakeRequestedParameters();
    direct.PrepareParameters();
    ASSERT_TRUE(direct.Process({}));
    EXPECT_EQ(e.f.now(), pixelsOf(direct.m_result));
}
