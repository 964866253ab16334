#pragma once
// The scene's tool list: the entries of the "Tool" palette in palette order
// (some of them groups of sub-tools) and the index of the current one. The
// palette window has the tool framework fill it (CreateTools) when it
// starts; until then it is empty: no tool is current, FindTool finds nothing
// and selecting changes nothing.
//
// A place of the palette whose tool this build does not have yet holds an
// entry that FindTool finds but that never becomes current.

#include <functional>
#include <memory>
#include <vector>

class CScene;
class CTool;

namespace qm {
class Profile;
class ToolContext;

// Sub-tool codes: 1000 x (group index + 1) + index within the group.
constexpr int kSubToolCodeBase = 1000;
// Where the manager keeps the current palette index between runs.
constexpr const char* kToolProfileSection = "Tool";
constexpr const char* kCurrentToolKey = "Current Tool";
// The palette place of the pan tool: the only one where the canvas
// window's Delete key deletes the selected objects.
constexpr int kPanToolIndex = 4;
} // namespace qm

class CToolManager
{
public:
    explicit CToolManager(CScene* scene = nullptr);
    // Deletes the entries, then writes the current index to the profile
    // ("Tool" / "Current Tool") when there is one.
    ~CToolManager();
    CToolManager(const CToolManager&) = delete;
    CToolManager& operator=(const CToolManager&) = delete;

    // Builds the palette's 18 entries with their sub-tools, activates the
    // entry stored in the profile and has the palette select the arrow tool.
    // Defined by the tool framework (tools/tool_palette.cpp), which knows the
    // tools; the context stays with the tools for their whole life.
    void CreateTools(qm::ToolContext& context);

    void AddTool(std::unique_ptr<CTool> tool);
    // Deletes every entry; the current index stays.
    void DeleteTools();
    int GetCount() const { return static_cast<int>(m_tools.size()); }
    CTool* GetTool(int index) const;

    // The entry at the current index; the first entry when that is out of
    // range; null without entries.
    CTool* GetCurrentTool() const;
    int GetCurrentIndex() const { return m_current; }
    // Each entry in palette order, its sub-tools first: the entry index or
    // the sub-tool code of the first whose id matches; -1 when none does.
    int FindTool(int buttonId) const;
    // The tool with the id, sub-tools of an entry before the entry; null
    // when none has it.
    CTool* GetToolById(int buttonId) const;
    // Deactivates the current entry when the index changes; an index in
    // range becomes current and is activated (again, when it already was),
    // any other makes none current. An entry that is not built is refused:
    // nothing changes.
    void SetCurrentIndex(int index);
    // Without a current entry nothing happens and the (negative) current
    // index comes back. A code that names no entry, or a tool that is not
    // built, changes nothing and gives -1. Otherwise a sub-tool code first
    // selects the sub-tool in its group; then the palette selects the entry
    // (without a palette the entry becomes current and the change is
    // announced) and its answer, the previous index, is returned.
    int SelectTool(int code);
    // Tells every entry that the scene changed.
    void NotifyTools();
    // The current entry reads its option panel (with the scene's selected
    // object); then the tool change is announced (code 2).
    void ApplyToolOptions();
    // The canvas window's Delete key: deletes the selected objects, with
    // undo, only while the pan tool's place is current.
    void OnDeleteKey();

    // --- what the manager is wired to ------------------------------------------
    void SetScene(CScene* scene) { m_scene = scene; }
    // Where "Current Tool" is read (CreateTools) and written (destructor).
    void SetProfile(std::shared_ptr<qm::Profile> profile) { m_profile = std::move(profile); }
    const std::shared_ptr<qm::Profile>& GetProfile() const { return m_profile; }
    // The palette's button selection (returns the previous index),
    // installed by the palette window.
    void SetPaletteSelect(std::function<int(int index)> select) { m_paletteSelect = std::move(select); }
    // Announces a tool change (code 2) from the palette's scene view; unset,
    // the scene tells all its views.
    void SetToolChangeAnnouncer(std::function<void()> announce) { m_announce = std::move(announce); }

private:
    // Whether the code names a tool that may become current.
    bool canSelect(int code) const;
    void announceToolChange();
    // The palette's selection, or the manager's own without a palette.
    int selectEntry(int index);

    CScene* m_scene;
    std::vector<std::unique_ptr<CTool>> m_tools;
    int m_current = -1;
    std::shared_ptr<qm::Profile> m_profile;
    std::function<int(int index)> m_paletteSelect;
    std::function<void()> m_announce;
};
