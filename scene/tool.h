#pragma once
// What the scene knows of a canvas tool: its palette button id, whether it
// edits the selected paint object in place, and the activation the scene
// triggers when it makes a tool current. The tool framework derives every
// tool from it and adds the input operations; sub-tools live in groups.

#include <cstdint>

class CTool
{
public:
    explicit CTool(int id = 0) : m_id(id) {}
    virtual ~CTool() = default;
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    int GetId() const { return m_id; }

    // Called when the tool becomes current or stops being current.
    virtual void Activate() {}
    virtual void Deactivate() {}
    // A group's sub-tools.
    virtual void SelectSubTool(int index) { (void)index; }
    virtual CTool* GetSubTool(int index)
    {
        (void)index;
        return nullptr;
    }
    virtual int GetSubToolCount() { return 0; }
    // The id of the sub-tool a group works with now; a plain tool its own.
    virtual int GetCurrentSubToolId() const { return m_id; }

    int32_t m_id;
    // Set by the tools that work on the selected paint object's pixels or
    // selection: the scene then treats that object as edited in place.
    int32_t m_editFlag = 0;
    int32_t m_groupFlag = 0;
};
