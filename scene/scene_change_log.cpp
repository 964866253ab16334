#include "scene/scene_change_log.h"

#include <algorithm>

namespace qm {
namespace {

// More changed objects than this between two frames: checking them all is
// no dearer than sorting the log.
constexpr size_t kMostLogged = 4096;

} // namespace

void SceneChangeLog::objectChanged(const CGraphObject& object)
{
    // Strokes tell the same object of every dab.
    if (m_all || (!m_changed.empty() && m_changed.back() == &object))
        return;
    if (m_changed.size() >= kMostLogged) {
        m_all = true;
        m_changed.clear();
        return;
    }
    m_changed.push_back(&object);
}

void SceneChangeLog::beginEditing(const CGraphObject& object)
{
    ++m_editing[&object];
}

void SceneChangeLog::endEditing(const CGraphObject& object)
{
    const auto it = m_editing.find(&object);
    if (it != m_editing.end() && --it->second <= 0)
        m_editing.erase(it);
    objectChanged(object);
}

SceneChangeLog::Changes SceneChangeLog::take()
{
    Changes changes;
    changes.all = m_all;
    if (!m_all) {
        changes.objects = std::move(m_changed);
        for (const auto& [object, count] : m_editing)
            changes.objects.push_back(object);
        std::sort(changes.objects.begin(), changes.objects.end());
        changes.objects.erase(std::unique(changes.objects.begin(), changes.objects.end()), changes.objects.end());
    }
    m_all = false;
    m_changed.clear();
    return changes;
}

} // namespace qm
