/*
 * Keeps the number box's text and value in step and decides which changes the owner hears about.
 * Typed, pasted and deleted characters alter m_edit and go through textChanged, while text set by
 * the control goes through writeText, which also remembers it in m_ownText. m_modified marks an
 * edit or step not yet committed, and the commit methods act only while it is set. Key steps and
 * drags open with WM_VALUE_BEGIN and close with WM_VALUE_END where the notify mask asks for it.
 */
#include "ui/controls/numeric_edit_model.h"

#include "ui/controls/control_ids.h"
#include "ui/controls/numeric_format.h"

namespace qm {

void NumericEditModel::send(int message)
{
    if (m_notify)
        m_notify(message);
}

// Leaves value and text as they are; the new limits count from the next change or commit.
void NumericEditModel::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void NumericEditModel::setFormat(int width, int decimals)
{
    m_width = width;
    m_decimals = decimals;
}

void NumericEditModel::writeText(const std::string& text, bool byProgram)
{
    if (byProgram)
        m_textByProgram = true;
    m_ownText = text;
    m_edit.setText(text);
    // A text set from outside clears the box's modified flag.
    m_modified = false;
    textChanged();
}

void NumericEditModel::textChanged()
{
    // Only the value is clamped here. With a range of 0 to 100 a text of "250" gives the value
    // 100, and the box shows 250 until a commit rewrites it.
    m_value = ClampNumericValue(ParseNumericText(m_edit.text()), m_minimum, m_maximum);
    if (m_skipNextChange || m_textByProgram)
        m_skipNextChange = false;
    else
        send(WM_VALUE_CHANGING);
    // The mark covers one change only, so the next typed character is reported again.
    m_textByProgram = false;
}

void NumericEditModel::setValueText(double value)
{
    const double clamped = ClampNumericValue(value, m_minimum, m_maximum);
    writeText(FormatNumericValue(clamped, m_width, m_decimals), true);
}

void NumericEditModel::typeChar(int ch)
{
    switch (FilterNumericChar(m_edit.text(), m_edit.selectionStart(), m_edit.selectionEnd(), ch)) {
    case NumericCharAction::Insert:
        if (m_edit.replaceSelection(std::string(1, static_cast<char>(ch)))) {
            m_modified = true;
            textChanged();
        }
        break;
    case NumericCharAction::Backspace:
        if (m_edit.deleteBackward()) {
            m_modified = true;
            textChanged();
        }
        break;
    case NumericCharAction::ResetValue:
        // A minimum of 5 resets to 5, a minimum of -10 to 0. The write is silent, so the owner
        // hears only the end.
        setValueText(m_minimum > 0.0 ? m_minimum : 0.0);
        send(WM_VALUE_END);
        break;
    case NumericCharAction::Ignore:
        break;
    }
}

void NumericEditModel::deleteForward()
{
    if (m_edit.deleteForward()) {
        m_modified = true;
        textChanged();
    }
}

std::string NumericEditModel::selectedText() const
{
    const int from = m_edit.selectionStart();
    return m_edit.text().substr(static_cast<size_t>(from), static_cast<size_t>(m_edit.selectionEnd() - from));
}

void NumericEditModel::cutSelection()
{
    // deleteForward is also the Delete key's action, so without a selection it must not run.
    if (m_edit.hasSelection())
        deleteForward();
}

void NumericEditModel::paste(const std::string& text)
{
    // Each character passes the same filter as typing and is reported singly; slashes are left out
    // beforehand.
    for (char c : text)
        if (c != '/')
            typeChar(static_cast<unsigned char>(c));
}

bool NumericEditModel::revertTyping()
{
    if (!m_modified || m_edit.text() == m_ownText)
        return false;
    // Reported like typing, so that an owner that follows the typed value
    // follows it back.
    writeText(m_ownText, false);
    m_edit.selectAll();
    return true;
}

// Stops at the limit: 98 plus 5 with a maximum of 100 gives 100. setValueText writes silently and
// clears m_modified, so the report is sent here, once, and the flag is set after it.
void NumericEditModel::stepBy(double delta)
{
    const double x = m_value + delta;
    if (delta >= 0.0)
        m_value = x >= m_maximum ? m_maximum : x;
    else
        m_value = x <= m_minimum ? m_minimum : x;
    setValueText(m_value);
    send(WM_VALUE_CHANGING);
    m_modified = true;
}

void NumericEditModel::stepUp(int n)
{
    stepBy(n * m_step);
}

void NumericEditModel::stepDown(int n)
{
    stepBy(-n * m_step);
}

void NumericEditModel::keyStepDown(bool up)
{
    // Repeated presses of a held key share one WM_VALUE_BEGIN; keyStepUp clears the flag.
    if (!m_steppingByKey) {
        send(WM_VALUE_BEGIN);
        m_steppingByKey = true;
    }
    if (up)
        stepUp(1);
    else
        stepDown(1);
}

void NumericEditModel::keyStepUp()
{
    m_edit.selectAll();
    m_steppingByKey = false;
    if (m_notifyMask & kNotifyEndOnKeyOrSpinRelease) {
        stepsCommitted();
        send(WM_VALUE_END);
    }
}

void NumericEditModel::stepsCommitted()
{
    // A step writes the box's own text: only typed text differs from it.
    if (m_edit.text() == m_ownText)
        m_modified = false;
}

void NumericEditModel::commit()
{
    const double v = ClampNumericValue(ParseNumericText(m_edit.text()), m_minimum, m_maximum);
    // Not marked as the control's own text: the change step reports it, so
    // the owner hears "changing" just before "end".
    writeText(FormatNumericValue(v, m_width, m_decimals), false);
}

void NumericEditModel::commitTyping()
{
    if (!m_modified)
        return;
    // Clears m_modified through writeText, so a second call does nothing.
    commit();
    if (m_notifyMask & kNotifyEndOnFocusLoss)
        send(WM_VALUE_END);
}

void NumericEditModel::commitOnFocusLoss()
{
    dragCancel();
    commitTyping();
}

void NumericEditModel::commitOnEnter()
{
    if (!m_modified)
        return;
    commit();
    // Unlike the focus loss, Enter reports the end whatever the notify mask says.
    send(WM_VALUE_END);
    m_modified = false;
}

void NumericEditModel::dragPress(int y)
{
    m_lastY = y;
    m_buttonDown = true;
}

// False means the pointer has not left the box yet and the caller may select text. Once begun, the
// drag goes on even back inside. Pressed at 10 in a box 20 high, a move to 22 starts it and steps
// down once; 21 is then ignored, and 20 steps up.
bool NumericEditModel::dragMove(int y, int clientHeight)
{
    if (!m_buttonDown)
        return false;
    if (!m_dragging) {
        if (y >= 0 && y <= clientHeight)
            return false;
        send(WM_VALUE_BEGIN);
        m_dragging = true;
    }
    // One step per move, whatever the distance; small jitters are ignored
    // and do not move the reference point.
    const int d = m_lastY - y;
    if (d >= 2) {
        stepUp(1);
        m_lastY = y;
    } else if (d <= -2) {
        stepDown(1);
        m_lastY = y;
    }
    return true;
}

void NumericEditModel::dragRelease()
{
    if (m_dragging) {
        m_dragging = false;
        if (m_notifyMask & kNotifyEndOnDragEnd) {
            send(WM_VALUE_END);
            m_modified = false;
        }
    }
    m_buttonDown = false;
}

// Sends nothing, and makes a later dragRelease silent as well.
void NumericEditModel::dragCancel()
{
    m_dragging = false;
    m_buttonDown = false;
}

} // namespace qm
