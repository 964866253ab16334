#include "app/app_hooks_wx.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// The program's table is complete; a table with a hook missing is refused
// with the hook's name and replaces none of the hooks already in place.
TEST(AppHooks, OneStepRefusesATableWithAHookMissing)
{
    EXPECT_EQ(qm::missingHook(qm::programHooks()), nullptr);

    std::vector<std::string> reported;
    qm::SetErrorSink([&](const std::string& m) { reported.push_back(m); });
    struct Case
    {
        void (*clear)(qm::AppHooks&);
        const char* name;
    };
    const Case cases[] = {
        {[](qm::AppHooks& h) { h.errorSink = nullptr; }, "error sink"},
        {[](qm::AppHooks& h) { h.imageReportSink = nullptr; }, "image report sink"},
        {[](qm::AppHooks& h) { h.selectionModifierQuery = nullptr; }, "selection modifier query"},
        {[](qm::AppHooks& h) { h.effectPageFactory = nullptr; }, "texture effect page factory"},
        {[](qm::AppHooks& h) { h.strokeTextureUpload = nullptr; }, "stroke texture upload"},
        {[](qm::AppHooks& h) { h.turnedStampPass = nullptr; }, "turned stamp pass"},
        {[](qm::AppHooks& h) { h.imageReader = nullptr; }, "image reader"},
        {[](qm::AppHooks& h) { h.imageFileChooser = nullptr; }, "image file chooser"},
    };
    for (const Case& c : cases) {
        qm::AppHooks hooks = qm::programHooks();
        c.clear(hooks);
        try {
            qm::installAppHooks(hooks);
            ADD_FAILURE() << c.name << " missing was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("application hook \"") + c.name + "\" is missing");
        }
    }
    // The test's own sink is still the one in place.
    qm::ReportError("still here");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "still here");
    qm::SetErrorSink(nullptr);
}
