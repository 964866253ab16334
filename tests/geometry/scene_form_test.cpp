/*
 * Checks how a CSceneForm combines zoom, zoom centre and pan into a view, how identity mode hides
 * them, and how the view passes through a data blob. The matrix and identity tests start from the
 * values set by exampleView and use no files. The blob tests run in a fixture that redirects the
 * program folder, and the redirect has to be in place before Load or Save is called. The blob
 * holds four floats in the order zoom, render scale, pan x, pan y, of which Load takes back zoom
 * and pan.
 */
#include "geometry/scene_form.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include "tests/support/byte_fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// With these values a canvas x of 150 maps to 100 + 2 * (150 - 100) + 10 = 210. The pan is zero in
// y, so the zoom can be read there on its own.
CSceneForm exampleView()
{
    CSceneForm form;
    form.SetZoom(2.0f);
    form.SetZoomCenter(CPointF(100, 100));
    form.SetPanOffset(CPointF(10, 0));
    return form;
}

// Each test gets an empty program folder of its own.
class SceneFormBlob : public ::testing::Test
{
protected:
    void SetUp() override { qm::SetAppDirOverride(m_dir.path()); }
    void TearDown() override { qm::test::restoreOwnProgramFolder(); }

    // ASSERT_EQ needs a function returning void. When it fails it leaves only this helper, so the
    // calling test runs on.
    static void storeBlob(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(WriteDataBlob(qm::kSceneFormBlob, bytes.data(), static_cast<int>(bytes.size())), 1);
    }

    // Destroyed after TearDown has run, so the override is already gone by then.
    qm::test::TempDir m_dir;
};

} // namespace

TEST(SceneForm, StartsAsThePlainView)
{
    const CSceneForm form;
    EXPECT_EQ(form.GetZoom(), 1.0f);
    EXPECT_EQ(form.GetZoomCenter(), CPointF(0, 0));
    EXPECT_EQ(form.GetPanOffset(), CPointF(0, 0));
    EXPECT_EQ(form.GetRenderScale(), 1.0f);
    EXPECT_EQ(form.GetIdentityMode(), 0);
}

TEST(SceneForm, ViewScalesAboutTheZoomCentreThenPans)
{
    const CSceneForm form = exampleView();
    CMatrix3 view, inverse;
    form.GetViewMatrix(view);
    form.GetInverseViewMatrix(inverse);
    EXPECT_EQ(view.Apply(CPointF(150, 100)), CPointF(210, 100));
    EXPECT_EQ(inverse.Apply(CPointF(210, 100)), CPointF(150, 100));
    // The zoom centre itself only moves by the pan.
    EXPECT_EQ(view.Apply(CPointF(100, 100)), CPointF(110, 100));

    // The render scale takes no part in the view.
    CSceneForm scaled = exampleView();
    scaled.SetRenderScale(4.0f);
    CMatrix3 same;
    scaled.GetViewMatrix(same);
    EXPECT_EQ(same.Apply(CPointF(150, 100)), CPointF(210, 100));

    // Corners are mapped one by one and truncated toward zero (-1.5 gives -1);
    // nothing is normalised.
    EXPECT_EQ(form.CanvasRectToScreen(qm::Rect{150, 100, 101, 51}), (qm::Rect{210, 100, 112, 2}));
    // Left is (-93 - 10 - 100) / 2 + 100 = -1.5 and right is (113 - 10 - 100) / 2 + 100 = 101.5,
    // which truncate to -1 and 101.
    EXPECT_EQ(form.ScreenRectToCanvas(qm::Rect{-93, -103, 113, 3}), (qm::Rect{-1, -1, 101, 51}));
}

TEST(SceneForm, IdentityModeSwitchesTheViewOff)
{
    CSceneForm form = exampleView();
    form.SetIdentityMode(1);
    EXPECT_EQ(form.GetZoom(), 1.0f);
    EXPECT_EQ(form.GetPanOffset(), CPointF(0, 0));
    EXPECT_EQ(form.GetZoomCenter(), CPointF(100, 100));

    // The matrices are left exactly as passed.
    CMatrix3 m;
    // The skew makes this differ from an identity matrix, so a getter that reset it would be
    // noticed.
    m.SetSkew(CPointF(0.5f, 0.25f));
    const CMatrix3 before = m;
    form.GetViewMatrix(m);
    form.GetInverseViewMatrix(m);
    EXPECT_EQ(m.m0, before.m0);
    EXPECT_EQ(m.m1, before.m1);
    EXPECT_EQ(m.m3, before.m3);
    EXPECT_EQ(m.m6, before.m6);
    EXPECT_EQ(form.CanvasRectToScreen(qm::Rect{1, 2, 3, 4}), (qm::Rect{1, 2, 3, 4}));
    EXPECT_EQ(form.ScreenRectToCanvas(qm::Rect{1, 2, 3, 4}), (qm::Rect{1, 2, 3, 4}));

    form.SetIdentityMode(0);
    EXPECT_EQ(form.GetZoom(), 2.0f);
    EXPECT_EQ(form.GetPanOffset(), CPointF(10, 0));
}

TEST_F(SceneFormBlob, LoadTakesZoomAndPanOrTheDefaultPan)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::optional<std::vector<uint8_t>> blob; // none: no file at all
        float zoom;
        CPointF pan;
    };
    // Before loading, the form has zoom 1.5 and render scale 0.25; the
    // default pan is (7, 8).
    const Case cases[] = {
        {"no blob", std::nullopt, 1.5f, {7, 8}},
        {"stored view", qm::test::floatBytes({3.0f, 9.0f, -40.0f, 25.5f}), 3.0f, {-40, 25.5f}},
        {"longer blob", qm::test::floatBytes({0.5f, 1.0f, 2.0f, 3.0f, 99.0f}), 0.5f, {2, 3}},
        {"short blob", qm::test::floatBytes({3.0f, 9.0f, -40.0f}), 1.5f, {7, 8}},
        {"empty blob", std::vector<uint8_t>{}, 1.5f, {7, 8}},
        {"NaN zoom", qm::test::floatBytes({nan, 1.0f, 5.0f, 5.0f}), 1.5f, {7, 8}},
        {"zero zoom", qm::test::floatBytes({0.0f, 1.0f, 5.0f, 5.0f}), 1.5f, {7, 8}},
        {"negative zoom", qm::test::floatBytes({-2.0f, 1.0f, 5.0f, 5.0f}), 1.5f, {7, 8}},
        {"infinite zoom", qm::test::floatBytes({inf, 1.0f, 5.0f, 5.0f}), 1.5f, {7, 8}},
        {"NaN pan", qm::test::floatBytes({2.0f, 1.0f, nan, 5.0f}), 1.5f, {7, 8}},
    };
    for (const auto& c : cases) {
        // A folder per row keeps one row's blob from being read by the next.
        qm::test::TempDir dir;
        qm::SetAppDirOverride(dir.path());
        if (c.blob)
            storeBlob(*c.blob);

        CSceneForm form;
        form.SetZoom(1.5f);
        form.SetRenderScale(0.25f);
        // A refused blob keeps the form's present zoom but still replaces the pan with the
        // argument. The "NaN pan" row shows that refusal covers the blob as a whole: its zoom of 2
        // is valid, yet 1.5 stays.
        form.Load(CPointF(7, 8));
        EXPECT_EQ(form.GetZoom(), c.zoom) << c.name;
        EXPECT_EQ(form.GetPanOffset(), c.pan) << c.name;
        EXPECT_EQ(form.GetRenderScale(), 0.25f) << c.name; // never restored
    }
}

TEST_F(SceneFormBlob, SaveWritesZoomRenderScaleAndPan)
{
    CSceneForm form = exampleView();
    form.SetRenderScale(3.0f);
    form.SetIdentityMode(1); // the stored values, not what the getters report
    form.Save();

    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadDataBlob(qm::kSceneFormBlob, bytes), 1);
    EXPECT_EQ(bytes, qm::test::floatBytes({2.0f, 3.0f, 10.0f, 0.0f}));

    CSceneForm back;
    // A default pan unlike the stored one would reveal a load that fell back to it.
    back.Load(CPointF(-1, -1));
    EXPECT_EQ(back.GetZoom(), 2.0f);
    EXPECT_EQ(back.GetPanOffset(), CPointF(10, 0));
    EXPECT_EQ(back.GetRenderScale(), 1.0f);
}
