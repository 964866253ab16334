#pragma once
// The star a new user makes, in the program's own windows (bench/support/
// program_windows_wx.h): File > New 1600 x 1600, a star 1000 pixels across
// drawn with the star tool, F4, a shadow of Type "Cast" behind it, the
// face's border "3D Style", an inner edge with a "Concave Convex" bevel in
// front, each made through the Decoration window's handlers. Made once for
// the whole benchmark program; every case edits it and Restore() puts its
// decorations back. Needs a display (xvfb-run).

#include "bench/support/program_windows_wx.h"
#include "render/decorations/decoration_set.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CTransformPage;
class wxWindow;

namespace qm::bench {

class UserStar
{
public:
    UserStar();

    bool Ok() const { return m_ok; }
    ProgramWindows& Windows() { return m_windows; }
    CDecorationDlg& Dlg() { return m_windows.Decoration(); }
    CGraphObject& Star() { return *m_windows.Scene().GetSelectedObject(); }
    CTransformPage* TransformPage() const;

    // The line of the decoration list selected as a click does it: 0 the
    // shadow, 1 the face, 2 the inner edge.
    void Select(int line);
    // The decorations as they were made and the warps at 0 (untimed, before
    // a case), as a favourite style applied puts a set back.
    void Restore();
    // What the renders kept for the next ones (the stacks and every memo)
    // is dropped and the star drawn again (untimed): an edit that follows
    // meets only what the star as it is left, as a user's first such edit
    // does.
    void KeepOnlyNow();
    // A fresh whole render of the star as it is now: a copy rendered with
    // nothing kept from earlier renders, in the canvas's context (ms).
    double WholeRenderMs();

private:
    void drawStar();

    ProgramWindows m_windows;
    bool m_ok = false;
    CDecorationSet m_made;
};

// The star of the program, or null without a display or GL.
UserStar* TheUserStar();

// A choice of a window chosen as a click on one of its lines does it.
void Choose(wxWindow* window, int id, int line);
// A number typed into a field of a window and committed (Return, or a
// popup slider let go).
void TypeValue(wxWindow* window, int id, double value);

// Every edit's times so far (milliseconds) by name, for the figures.
std::map<std::string, std::vector<double>>& EditTimes();
double Median(std::vector<double> values);
// The largest of the medians of the named edits; -1 without any.
double WorstMedian(const std::vector<std::string>& names);

// Times edit(n) to the canvas settled for the n-th iteration, after
// prepare(n) (untimed: what the user did before), as the iteration's
// manual time and under name in EditTimes(). Counts the star's renders and
// the canvas frames per edit.
void TimeEdits(benchmark::State& state, const std::string& name, const std::function<void(UserStar&, int)>& edit,
               const std::function<void(UserStar&, int)>& prepare = nullptr);

} // namespace qm::bench
