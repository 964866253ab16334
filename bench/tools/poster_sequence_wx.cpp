// The decorated poster through the transform page, as a user types it: a
// 1600 x 1600 picture with a star 1000 pixels across (a Cast shadow, an
// outer edge, a face, a "3D Style" face and an inner edge with a "Concave
// Convex" bevel), selected; each value typed into the page's fields and
// committed as Return commits it (the page, the attribute window, the
// object's refresh), then the canvas drawn on a headless GL context as the
// program draws it. The trapezium fields take -100, -50, -10, 10, 50 and 100
// each, the skew fields 200 and -200 each, then the other fields their
// extremes. Prints a line per value (drawn or refused, the time, the
// resident size and its peak so far) and at the end
//   peak_resident_MB: <VmHWM of this process>
// which qm_decoration_memory_bench reads. Needs a display (xvfb-run).
//   qm_poster_sequence [--default-cast-point] [--save picture.qmw]
// --default-cast-point: the shadow's cast point as a new Cast shadow has it
// (the page leaves it so), which throws the shadow three times as wide.
// --save: the poster is written as a project to open in the program (to
// type the values by hand) instead.
#include "bench/scene/decorated_star.h"
#include "bench/support/bench_data_folder.h"
#include "bench/support/headless_scene.h"
#include "bench/support/large_block_heap.h"
#include "bench/support/wx_bench_app.h"
#include "platform/error_report.h"
#include "platform/process_memory.h"
#include "render/decorations/decoration_set.h"
#include "render/shading/effect_params.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/undo/command_manager.h"
#include "tools/attribute_dlg_wx.h"
#include "tools/attribute_ids.h"
#include "tools/transform_page_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/decoration/decoration_editor.h"

#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The process's resident size now and its peak, in megabytes.
double residentMegabytes()
{
    return qm::residentBytes() / 1048576.0;
}
double peakMegabytes()
{
    return qm::peakResidentBytes() / 1048576.0;
}

// The decoration benchmark's set: the shadow cast, the inner edge bevelled.
void castAndBevel(CDecorationSet& set, bool defaultCastPoint)
{
    for (int i = 0; i < set.GetCount(); ++i) {
        if (auto* shadow = qm::decorationAs<CShadowDecoration>(*set.GetAt(i))) {
            shadow->m_shadowType = kShadowCast;
            if (!defaultCastPoint)
                shadow->m_castPoint = CVector3(1.5f, 3.0f, 10.0f);
        }
    }
    set.GetAt(set.GetCount() - 1)->m_effect = qm::DefaultBorderRecord(kEffectConcaveConvex);
}

struct Value
{
    const char* field;
    int id;
    double value;
};

std::vector<Value> sequence()
{
    std::vector<Value> values;
    for (const auto& [name, id] :
         {std::pair{"trapezium top", qm::kIdTrapeziumT}, {"trapezium bottom", qm::kIdTrapeziumB}})
        for (const double v : {-100.0, -50.0, -10.0, 10.0, 50.0, 100.0})
            values.push_back({name, id, v});
    for (const auto& [name, id] : {std::pair{"skew x", qm::kIdSkewX}, {"skew y", qm::kIdSkewY}})
        for (const double v : {200.0, -200.0})
            values.push_back({name, id, v});
    // The fields that place the rendered pixels, at their extremes.
    values.push_back({"rotate", qm::kIdRotate, 36000.0});
    values.push_back({"rotate", qm::kIdRotate, 45.0});
    values.push_back({"scale x", qm::kIdScaleX, 1000.0});
    values.push_back({"scale y", qm::kIdScaleY, 1000.0});
    values.push_back({"scale x", qm::kIdScaleX, -1000.0});
    values.push_back({"position x", qm::kIdPositionX, 100000.0});
    return values;
}

int run(bool defaultCastPoint, const std::string& savePath)
{
    qm::bench::BenchDataFolder folder;
    qm::bench::HeadlessCanvas canvas(1280, 1024);
    CScene scene;
    const int size[2] = {1600, 1600};
    scene.SetCanvasSize(size);
    scene.AttachCanvasWnd(&canvas);
    if (!scene.GetGlSide()) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    auto star = qm::bench::decoratedStar(500.0f, 800.0f, 800.0f);
    castAndBevel(star->GetDecorationSet(), defaultCastPoint);
    star->Refresh();
    scene.AddObject(std::move(star));
    scene.GetObjectAt(0)->m_selected = 1;
    qm::CommandManagerOf(scene);
    if (!savePath.empty())
        return scene.SaveProject(savePath) ? 0 : 1;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "poster", wxPoint(20, 20), wxSize(300, 600));
    auto* attributes = new CAttributeDlg;
    if (!attributes->Create(frame, scene))
        return 1;
    frame->Show();
    // The page shows the selected star, as after a click on it.
    scene.NotifyViews(nullptr, qm::kNotifyObjects);
    CTransformPage& page = *attributes->GetTransformPage();
    std::vector<std::string> messages;
    qm::SetErrorSink([&](const std::string& m) { messages.push_back(m); });

    scene.RenderToWindow(&canvas);
    std::printf("before the first value: resident %.0f MB, peak %.0f MB\n", residentMegabytes(),
                peakMegabytes());
    for (const Value& v : sequence()) {
        auto* edit = dynamic_cast<CEditCtrl*>(page.FindWindow(v.id));
        if (!edit)
            return 1;
        const size_t refusedBefore = messages.size();
        const auto start = std::chrono::steady_clock::now();
        edit->SetValue(v.value);
        wxCommandEvent event(qm::CommandNotifyEventType(CCN_END), v.id);
        event.SetEventObject(edit);
        page.ProcessWindowEvent(event);
        scene.RenderToWindow(&canvas);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-16s %8.0f: %-7s %6.0f ms, resident %5.0f MB, peak %5.0f MB, render estimate %5.0f MB\n", v.field,
                    v.value, messages.size() > refusedBefore ? "refused" : "drawn", ms, residentMegabytes(),
                    peakMegabytes(), scene.GetObjectAt(0)->RenderBytes() / 1048576.0);
    }
    qm::SetErrorSink(nullptr);
    std::printf("peak_resident_MB: %.1f\n", peakMegabytes());
    std::fflush(stdout);
    frame->Destroy();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool defaultCastPoint = false;
    std::string savePath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--default-cast-point") == 0)
            defaultCastPoint = true;
        else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc)
            savePath = argv[++i];
    }
    if (!qm::bench::initBenchWx("qm_poster_sequence")) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    return run(defaultCastPoint, savePath);
}
