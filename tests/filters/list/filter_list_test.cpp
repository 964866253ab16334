// The ordered filter list through the registry and the run protocol: ids,
// names and menu places; Mirror, Flip and Reverse Alpha on a paint object
// with undo and under a selection; every built filter running through the
// framework with its defaults; Color Quantize.
#include "filters/list/filter_list.h"

#include "filters/framework/filter_ids.h"
#include "filters/list/paint_filters.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"

#include "tests/filters/framework/filter_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace qm::test;

// An OK at once for every filter with parameters (the defaults apply).
class OkDialogs : public qm::FilterDialogFactory
{
public:
    bool HasDialog(const CPaintFilter&) const override { return true; }
    std::unique_ptr<qm::FilterDialog> MakeDialog(CPaintFilter&) override
    {
        return std::make_unique<ScriptedDialog>([](qm::FilterRun&) { return true; });
    }
};

struct ListFixture
{
    TestScene t;
    std::shared_ptr<qm::FilterRunHost> host = std::make_shared<qm::FilterRunHost>();
    qm::FilterRunContext& context = host->context;
    CFilterRegistry registry;
    CPainterObject* painter = nullptr;
    std::vector<uint32_t> original;

    explicit ListFixture(qm::FilterDialogFactory* dialogs = nullptr)
    {
        context.scene = &t.scene();
        host->dialogs = dialogs;
        qm::RegisterPaintFilters(registry, host);
        painter = addRandomPainter(t, 33, 20, 11);
        painter->SetSelected(1);
        original = pixelsOf(painter->GetPixels());
    }
    std::vector<uint32_t> now() const { return pixelsOf(painter->GetPixels()); }
};

std::vector<std::string> names(const std::vector<FilterMenuItem>& items)
{
    std::vector<std::string> out;
    for (const FilterMenuItem& item : items)
        out.push_back(item.name);
    return out;
}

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
    ASSERT_EQ(f.registry.GetCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < f.registry.GetCount(); ++i)
        EXPECT_EQ(f.registry.EntryForCommand(qm::kFilterCommandBase + i)->name, expected[static_cast<size_t>(i)]);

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
    for (int id = qm::kFilterCommandBase; id < qm::kFilterCommandBase + qm::kFilterCommandRange; ++id)
        EXPECT_EQ(f.registry.IsAvailable(id), runnable.count(id) == 1) << id;
    // The list's own filters agree with it about their names and levels.
    for (const qm::FilterListEntry& entry : qm::paintFilterList()) {
        if (!entry.make)
            continue;
        const std::unique_ptr<CPaintFilter> filter = entry.make();
        EXPECT_STREQ(filter->GetName(), entry.name);
        EXPECT_EQ(filter->GetMenuLevel(), entry.level);
    }
}

TEST(FilterList, MirrorFlipReverseAlphaTwiceRestoreAndUndoInOneStep)
{
    for (const int id : {kMirror, kFlip, kReverseAlpha}) {
        ListFixture f;
        ASSERT_EQ(f.registry.RunCommand(id), 1) << id;
        const std::vector<uint32_t> once = f.now();
        EXPECT_NE(once, f.original) << id;
        ASSERT_EQ(f.registry.RunCommand(id), 1);
        EXPECT_EQ(f.now(), f.original) << id;
        // Two runs, two undo steps; the first undo gives the state after one.
        ASSERT_TRUE(f.t.undo().Undo());
        EXPECT_EQ(f.now(), once) << id;
        ASSERT_TRUE(f.t.undo().Undo());
        EXPECT_EQ(f.now(), f.original) << id;
        EXPECT_FALSE(f.t.undo().CanUndo());
    }
}

TEST(FilterList, MirrorPixelsAreExchangedWholeInEveryRow)
{
    ListFixture f;
    ASSERT_EQ(f.registry.RunCommand(kMirror), 1);
    const std::vector<uint32_t> now = f.now();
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
            const bool inside = mask->Data()[i] != 0;
            if (!inside)
                ASSERT_EQ(now[i], f.original[i]) << x << "," << y;
            else if (mask->Data()[i] == 255 && now[i] != f.original[i]) {
                // Fully selected: mirrored inside the selection's bounds.
                const int mirrored = bounds.left + bounds.right - 1 - x;
                EXPECT_EQ(now[i], f.original[static_cast<size_t>(y * 33 + mirrored)]);
                ++changed;
            }
        }
    }
    EXPECT_GT(changed, 0);
    ASSERT_TRUE(f.t.undo().Undo());
    EXPECT_EQ(f.now(), f.original);
}

TEST(FilterList, EveryBuiltFilterRunsThroughTheFrameworkWithItsDefaults)
{
    OkDialogs dialogs;
    for (const qm::FilterListEntry& entry : qm::paintFilterList()) {
        if (!entry.make)
            continue;
        ListFixture f(&dialogs);
        // What the filter's own Process makes of the pixels with its defaults.
        std::unique_ptr<CPaintFilter> direct = entry.make();
        direct->m_source = f.painter->GetPixels();
        direct->TakeRequestedParameters();
        direct->PrepareParameters();
        ASSERT_TRUE(direct->Process({}));
        int id = 0;
        for (int i = 0; i < f.registry.GetCount(); ++i)
            if (f.registry.GetEntry(i)->name == entry.name)
                id = qm::kFilterCommandBase + i;
        ASSERT_TRUE(f.registry.IsAvailable(id)) << entry.name;
        ASSERT_EQ(f.registry.RunCommand(id), 1) << entry.name;
        EXPECT_EQ(f.now(), pixelsOf(direct->m_result)) << entry.name;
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
        colours.insert(now[i] & 0x00FFFFFFu);
        ASSERT_EQ(now[i] >> 24, f.original[i] >> 24);
    }
    EXPECT_LE(colours.size(), 8u);
    EXPECT_GT(colours.size(), 1u);
}

TEST(FilterList, ColorQuantizeStoppedWithEscLeavesTheObject)
{
    OkDialogs dialogs;
    ListFixture f(&dialogs);
    f.context.makeUiPass = [] {
        qm::FilterPassHooks hooks;
        hooks.stopRequested = [] { return true; };
        return hooks;
    };
    ASSERT_EQ(f.registry.RunCommand(kColorQuantize), 1);
    EXPECT_EQ(f.now(), f.original);
    EXPECT_FALSE(f.t.undo().CanUndo());
}
