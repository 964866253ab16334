#pragma once
// The text, caret and selection of a single-line text box, with the editing
// steps of a plain edit box. The caret is the active end of the selection,
// the anchor the fixed end; they are equal when nothing is selected.

#include <string>

namespace qm {

class LineEdit
{
public:
    const std::string& text() const { return m_text; }
    int caret() const { return m_caret; }
    int anchor() const { return m_anchor; }
    int selectionStart() const { return m_caret < m_anchor ? m_caret : m_anchor; }
    int selectionEnd() const { return m_caret < m_anchor ? m_anchor : m_caret; }
    bool hasSelection() const { return m_caret != m_anchor; }
    int length() const { return static_cast<int>(m_text.size()); }

    // Replaces the whole text; the caret goes to the start, as a text set
    // from outside leaves it.
    void setText(const std::string& text);
    // Types over the selection. True when the text changed.
    bool replaceSelection(const std::string& s);
    // Backspace and Delete: the selection, else one character before or
    // after the caret. True when the text changed.
    bool deleteBackward();
    bool deleteForward();

    // Moves the caret; with extend the anchor stays (Shift held).
    void moveCaret(int position, bool extend);
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void select(int anchor, int caret);
    void selectAll() { select(0, length()); }

private:
    int clampPos(int p) const;
    std::string m_text;
    int m_caret = 0;
    int m_anchor = 0;
};

} // namespace qm
