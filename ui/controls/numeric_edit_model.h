#pragma once
// What the numeric edit's inner box does with its value, text and input,
// apart from any window: typing through the character filter, stepping by
// keys, drag steps, commits on Enter and focus loss. Every change it reports
// goes out through the notify function as WM_VALUE_BEGIN, WM_VALUE_CHANGING
// or WM_VALUE_END, in the order the box would send them.

#include "ui/controls/line_edit.h"

#include <functional>
#include <string>

namespace qm {

class NumericEditModel
{
public:
    using Notify = std::function<void(int message)>;

    NumericEditModel() = default;
    void setNotify(Notify notify) { m_notify = std::move(notify); }

    double value() const { return m_value; }
    double maximum() const { return m_maximum; }
    double minimum() const { return m_minimum; }
    double step() const { return m_step; }
    int width() const { return m_width; }
    int decimals() const { return m_decimals; }
    int notifyMask() const { return m_notifyMask; }
    bool modified() const { return m_modified; }
    bool steppingByKey() const { return m_steppingByKey; }
    bool dragging() const { return m_dragging; }
    const LineEdit& edit() const { return m_edit; }
    // Caret moves and selections that change no text.
    LineEdit& editForNavigation() { return m_edit; }

    // The range is not checked and the value is not re-clamped until it
    // next changes.
    void setRange(double minimum, double maximum);
    // The text is reformatted at the next change.
    void setFormat(int width, int decimals);
    void setStep(double step) { m_step = step; }
    void setNotifyMask(int mask) { m_notifyMask = mask; }

    // The control's own text for a value: clamped, formatted, shown. Reports
    // nothing; afterwards the value is the number shown.
    void setValueText(double value);
    // No text at all (a field with nothing to show); reports nothing. The
    // next value set shows again.
    void clearText() { writeText(std::string(), true); }
    // A character typed into the box (the character filter decides).
    void typeChar(int ch);
    // The Delete key.
    void deleteForward();
    // The clipboard keys of a text box: the selected text; the selection
    // cut out; text pasted over the selection, each character through the
    // character filter as if typed ('/' is not a number's character and
    // resets nothing here).
    std::string selectedText() const;
    void cutSelection();
    void paste(const std::string& text);
    // Ctrl+Z or Ctrl+Y: the text typed since the box last wrote its own
    // (the value set, stepped or committed) goes, and that text comes back
    // whole and selected, reported as a change. False when nothing was
    // typed: the key is the picture's undo or redo then.
    bool revertTyping();
    // n steps up (or down): the value moves by n * step and stops at the
    // limit it reaches; one WM_VALUE_CHANGING; the text counts as modified.
    void stepUp(int n);
    void stepDown(int n);
    // Up or Down pressed (and each auto-repeat of it) and released.
    void keyStepDown(bool up);
    void keyStepUp();
    // The steps so far were reported ended (a key or a spin button let go
    // with its end in the notify mask): the next commit, a focus loss say,
    // has nothing left to report, where it would record the value again.
    void stepsCommitted();
    // Commits: typing before any other action of the user's, as the focus
    // loss commits it; the focus leaves the box (a drag ends too); Enter.
    void commitTyping();
    void commitOnFocusLoss();
    void commitOnEnter();

    // A vertical drag out of the box: press, each move (true while the move
    // belongs to the value drag rather than to text selection), release.
    void dragPress(int y);
    bool dragMove(int y, int clientHeight);
    void dragRelease();
    // Ends a drag without a notification (focus lost, capture lost).
    void dragCancel();

private:
    void send(int message);
    void writeText(const std::string& text, bool byProgram);
    void textChanged();
    void stepBy(double delta);
    void commit();

    Notify m_notify;
    LineEdit m_edit;
    // The text the box last wrote itself, which revertTyping brings back.
    std::string m_ownText;
    double m_value = 0.0;
    double m_maximum = 1000.0;
    double m_minimum = -1000.0;
    double m_step = 1.0;
    int m_width = 10;
    int m_decimals = 0;
    int m_notifyMask = 7;
    bool m_skipNextChange = true;
    bool m_textByProgram = false;
    bool m_steppingByKey = false;
    bool m_modified = false;
    // Drag state: only one box can hold the mouse, so one at a time drags.
    int m_lastY = 0;
    bool m_buttonDown = false;
    bool m_dragging = false;
};

} // namespace qm
