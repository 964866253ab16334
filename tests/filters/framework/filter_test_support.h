#pragma once
// Pieces the filter-run tests share: a scene with paint objects, the
// worker's posts collected in a queue the test hands to the UI side, and a
// parameter dialog that runs a script instead of waiting for a user.

#include "filters/framework/filter_run.h"
#include "scene/objects/painter_object.h"

#include "tests/support/scene_fixture.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

namespace qm::test {

inline CPainterObject* addRandomPainter(TestScene& t, int w, int h, uint32_t seed)
{
    CPixelBuffer px(Rect{0, 0, w, h});
    std::mt19937 rng(seed);
    for (size_t i = 0; i < px.PixelCount(); ++i)
        px.Data()[i] = rng();
    auto p = std::make_unique<CPainterObject>();
    p->CreateFromPixels(std::move(px));
    return static_cast<CPainterObject*>(t.add(std::move(p)));
}

inline std::vector<uint32_t> pixelsOf(const CPixelBuffer& b)
{
    return std::vector<uint32_t>(b.Data(), b.Data() + b.PixelCount());
}

// The worker's posts, as the UI thread's event queue would hold them.
class PostQueue
{
public:
    void install(FilterRunContext& context)
    {
        context.postPreview = [this](uint64_t serial, uint64_t generation) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_posts.emplace_back(serial, generation);
            m_ready.notify_all();
        };
    }
    // The oldest post (waiting up to 10 s); false when none came.
    bool next(std::pair<uint64_t, uint64_t>& post)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_ready.wait_for(lock, std::chrono::seconds(10), [this] { return !m_posts.empty(); }))
            return false;
        post = m_posts.front();
        m_posts.pop_front();
        return true;
    }
    // The next post handed to the context; whether it was shown.
    bool deliverNext(FilterRunContext& context)
    {
        std::pair<uint64_t, uint64_t> post;
        return next(post) && context.DeliverPreview(post.first, post.second);
    }
    size_t pending()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_posts.size();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<std::pair<uint64_t, uint64_t>> m_posts;
};

// Starts the preview as a dialog's initialisation does, then runs the
// script; the script's answer is OK (true) or Cancel.
class ScriptedDialog : public FilterDialog
{
public:
    explicit ScriptedDialog(std::function<bool(FilterRun&)> script) : m_script(std::move(script)) {}
    bool ShowModal(FilterRun& run) override
    {
        run.StartPreview();
        return m_script(run);
    }

private:
    std::function<bool(FilterRun&)> m_script;
};

} // namespace qm::test
