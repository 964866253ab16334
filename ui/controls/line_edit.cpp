/*
 * Edits a single line of text through one operation, replaceSelection, which the delete steps
 * reuse after selecting what has to go. Caret and anchor are byte offsets from 0 to the text's
 * length; positions from callers are clamped to that range.
 */
#include "ui/controls/line_edit.h"

#include <algorithm>

namespace qm {

int LineEdit::clampPos(int p) const
{
    return std::clamp(p, 0, length());
}

void LineEdit::setText(const std::string& text)
{
    m_text = text;
    m_caret = 0;
    m_anchor = 0;
}

bool LineEdit::replaceSelection(const std::string& s)
{
    const int from = selectionStart();
    const int to = selectionEnd();
    if (from == to && s.empty())
        return false;
    m_text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), s);
    m_caret = m_anchor = from + static_cast<int>(s.size());
    return true;
}

bool LineEdit::deleteBackward()
{
    if (hasSelection())
        return replaceSelection({});
    if (m_caret == 0)
        return false;
    // Selects the character before the caret, then removes it: "abc" with the caret at 2 gets
    // anchor 1 and becomes "ac", caret 1.
    m_anchor = m_caret - 1;
    return replaceSelection({});
}

bool LineEdit::deleteForward()
{
    if (hasSelection())
        return replaceSelection({});
    if (m_caret >= length())
        return false;
    m_anchor = m_caret + 1;
    return replaceSelection({});
}

void LineEdit::moveCaret(int position, bool extend)
{
    m_caret = clampPos(position);
    if (!extend)
        m_anchor = m_caret;
}

void LineEdit::moveLeft(bool extend)
{
    // Without extend, a selection collapses to its left edge instead of moving the caret one
    // further.
    if (!extend && hasSelection())
        moveCaret(selectionStart(), false);
    else
        moveCaret(m_caret - 1, extend);
}

void LineEdit::moveRight(bool extend)
{
    if (!extend && hasSelection())
        moveCaret(selectionEnd(), false);
    else
        moveCaret(m_caret + 1, extend);
}

void LineEdit::select(int anchor, int caret)
{
    m_anchor = clampPos(anchor);
    m_caret = clampPos(caret);
}

} // namespace qm
