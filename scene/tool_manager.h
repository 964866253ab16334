#pragma once
// The scene's tool list: the palette entries in palette order and the
// current one. The palette fills it when it starts (the tool framework);
// until then it is empty: no tool is current, FindTool finds nothing and
// selecting changes nothing.

#include <functional>
#include <memory>
#include <vector>

class CTool;

namespace qm {
// Sub-tool codes: 1000 x (group index + 1) + index within the group.
constexpr int kSubToolCodeBase = 1000;
} // namespace qm

class CToolManager
{
public:
    CToolManager();
    ~CToolManager();
    CToolManager(const CToolManager&) = delete;
    CToolManager& operator=(const CToolManager&) = delete;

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
    // Deactivates the current entry when the index changes; an index in
    // range becomes current and is activated, any other makes none current.
    void SetCurrentIndex(int index);
    // Without a current entry nothing happens and the (negative) current
    // index comes back. Otherwise a sub-tool code first selects the
    // sub-tool in its group; then the palette selects the entry (without a
    // palette the entry becomes current) and its answer is returned.
    int SelectTool(int code);
    // The palette's button selection, installed by the palette window.
    void SetPaletteSelect(std::function<int(int index)> select) { m_paletteSelect = std::move(select); }

private:
    std::vector<std::unique_ptr<CTool>> m_tools;
    int m_current = -1;
    std::function<int(int index)> m_paletteSelect;
};
