#pragma once
// The process's current decoration set, put back whole when the scope ends
// (also when an assertion leaves the test early). SetCurrentDecoration
// refuses an empty set, so restoring through it would leave a test's set
// behind for every object the next test makes.

#include "render/decorations/decoration_set.h"

namespace qm::test {

class CurrentDecorationScope
{
public:
    CurrentDecorationScope() : m_saved(CurrentDecoration()) {}
    // Makes `set` current for the scope, whatever it holds.
    explicit CurrentDecorationScope(const CDecorationSet& set) : CurrentDecorationScope() { assign(set); }
    ~CurrentDecorationScope() { assign(m_saved); }
    CurrentDecorationScope(const CurrentDecorationScope&) = delete;
    CurrentDecorationScope& operator=(const CurrentDecorationScope&) = delete;

private:
    static void assign(const CDecorationSet& set)
    {
        CDecorationSet& current = CurrentDecoration();
        current = set;
        current.GetMaskTexture() = set.GetMaskTexture();
        current.GetMaterialTexture() = set.GetMaterialTexture();
    }

    CDecorationSet m_saved;
};

} // namespace qm::test
