#pragma once
// What the "Decoration" window does to the selected object's decoration
// set, apart from its controls: the list lines (one kind text per
// decoration, in set order), the selected line, and the edits of the list
// (add, delete, move, border style), each one undo step of the selected
// object. The window mirrors Lines() and GetSelection() into its list box
// after every call, so that the list always follows the set. The set's
// anti-alias mode is one undo step too.
//
// A set counts as attached while the editor holds it and its change stamp
// (CDecorationSet::GetChangeCount) is the one seen when the lines were
// made; any other stamp means the lines and every page's pointers into the
// set are stale and must be made again (Attach does that). The list edits
// act only on an attached set whose lines match it. Pure.

#include "scene/undo/undo_step.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDecoration;
class CLight;
class CLightSetup;
class CVector3;
class CDecorationSet;
class CEffectParams;
class CGraphObject;
class CScene;

namespace qm {

// The list text of a decoration kind ("Face" .. "Pipe"), "" for others.
const char* DecorationKindText(int kind);
// The kind a menu command adds, or -1.
int DecorationKindOfCommand(int command);
// Whether an object of that kind name takes no decorations from the window.
bool IsUndecoratedKind(const std::string& kindName);
// The record a border style starts with: null for "None" (0), the bevel
// for "Concave Convex" (1), a light set-up of the kind for 2, 3 and 4.
std::unique_ptr<CEffectParams> DefaultBorderRecord(int style);

// The slider position of a texture degree (degree x 100, rounded) and back.
int DegreeToSlider(float degree);
float SliderToDegree(int position);

// The Eye & Light dialog's field runs from -10 to 10 across and down, while
// a light set-up holds the eye's and the lights' x and y as fractions of the
// object's width and height: the whole field spans the object. z is kept.
void LightsToEditor(const CLightSetup& setup, CLight* lights, CVector3& eye);
void LightsFromEditor(const CLight* lights, const CVector3& eye, CLightSetup& setup);

class DecorationEditor
{
public:
    explicit DecorationEditor(CScene* scene) : m_scene(scene) {}

    // What happened after a change the window must show (the list edited,
    // the set replaced): called after every edit of the set.
    void SetOnEdited(std::function<void()> onEdited) { m_onEdited = std::move(onEdited); }

    // The scene's codes 4 and 5: detaches without a selected object, else
    // attaches its set; an undecorated kind keeps the set but empties the
    // lines. True when the lines or the set changed (the pages must follow).
    bool FollowSelection();
    // Nothing when set is the one attached, unchanged, and the lines match
    // it; else the set becomes the current decoration for new objects, the
    // lines are made again and line 0 is selected (none when empty). True
    // when something changed.
    bool Attach(CDecorationSet* set);
    void Detach();

    CDecorationSet* GetSet() const { return m_set; }
    // The set, or null when none is attached or it changed since the lines
    // were made.
    CDecorationSet* AttachedSet() const;
    bool IsUndecorated() const { return m_undecorated; }
    // Add, the border style and the set's controls take effect.
    bool CanAdd() const { return AttachedSet() && !m_undecorated; }
    // Delete and Move take effect (a set attached and the lines match it).
    bool CanEditList() const;

    const std::vector<std::string>& Lines() const { return m_lines; }
    int GetSelection() const { return m_selection; }
    // Selects the line and makes it the set's current index; -1 or a line
    // out of range selects none.
    void Select(int line);
    // The decoration of the selected line, or null.
    CDecoration* Selected() const;

    // Adds a default decoration of the kind before the selected one (at the
    // end when none is selected) and selects it. False when nothing was
    // added.
    bool Add(int kind);
    enum class DeleteResult
    {
        Deleted,
        LastOne, // the list holds one line or none: the user is told
        Nothing,
    };
    DeleteResult Delete();
    bool MoveFront();
    bool MoveBack();
    // The selected decoration's effect becomes a copy of record (a base
    // record when null) with the style as its kind. False without one.
    bool ApplyBorderStyle(int style, const CEffectParams* record);
    // The selected decoration's effect becomes a copy of record (no undo
    // step: the border page records its own).
    bool ReplaceEffect(const CEffectParams& record);
    // The set's anti-alias mode (its edge flag) in one undo step of the
    // object; false (nothing recorded) when the mode is the one it has or
    // the set cannot be edited.
    bool SetAntiAlias(int mode);

    // An undo step of the selected object (nothing without one).
    UndoStep ObjectStep() const;
    CGraphObject* SelectedObject() const;
    CScene* GetScene() const { return m_scene; }

private:
    void rebuildLines();
    void edited();

    CScene* m_scene;
    CDecorationSet* m_set = nullptr;
    uint64_t m_stamp = 0;
    std::vector<std::string> m_lines;
    int m_selection = -1;
    bool m_undecorated = false;
    std::function<void()> m_onEdited;
};

} // namespace qm
