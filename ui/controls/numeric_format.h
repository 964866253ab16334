#pragma once
// Text of the numeric edit: the display format, the parse of typed text and
// the filter of typed characters. Locale-independent: the decimal point is
// always '.', whatever locale GTK set up.

#include <string>
#include <string_view>

namespace qm {

// The value printed left-justified in `width` columns with `decimals`
// decimals (as "%-W.Df" does) and the blanks trimmed: 0.125 with 2 decimals
// gives "0.12" (nearest, ties to even on the binary value), -0.4 with none
// gives "-0".
std::string FormatNumericValue(double value, int width, int decimals);

// The number the text starts with; 0 for a text that is no number ("", "-",
// "."). "1." reads 1, "-.5" reads -0.5.
double ParseNumericText(std::string_view text);

// Above the maximum gives the maximum, below the minimum the minimum (the
// maximum wins when the two cross).
double ClampNumericValue(double value, double minimum, double maximum);

// What a typed character does to the numeric box.
enum class NumericCharAction
{
    Insert,     // digits, '.', '-': insert over the selection
    Backspace,  // delete the selection or the character before the caret
    ResetValue, // '/': the minimum when it is above 0, else 0, then commit
    Ignore,     // everything else, clipboard shortcuts included
};

constexpr int kCharBackspace = 8;

// The filter: digits and Backspace always; '.' only while the text holds no
// '.'; '-' only with the caret before the first character or the whole text
// selected. selStart and selEnd give the selection (equal: the caret).
NumericCharAction FilterNumericChar(std::string_view text, int selStart, int selEnd, int ch);

} // namespace qm
