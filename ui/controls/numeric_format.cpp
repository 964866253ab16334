/*
 * Converts the numeric box's value to text and back, limits it to a range and decides what a typed
 * character may do. The functions keep no state and report no errors: text that can't be read and
 * values that aren't finite become 0, so a caller always has a number to show.
 */
#include "ui/controls/numeric_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qm {

std::string FormatNumericValue(double value, int width, int decimals)
{
    // The width only pads with blanks, which trimming removes again.
    (void)width;
    decimals = std::clamp(decimals, 0, 60);
    if (!std::isfinite(value))
        value = 0.0;
    // The largest double has 309 digits before the point; with a sign, the point and 60 decimals
    // that makes 371 characters, so the clamp on decimals keeps the result within the buffer.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

double ParseNumericText(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    text.remove_prefix(start);
    // from_chars accepts neither leading blanks nor a '+', so both are removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // "inf" and "nan" parse without an error, hence the separate finite test.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

double ClampNumericValue(double value, double minimum, double maximum)
{
    if (value > maximum)
        return maximum;
    if (value < minimum)
        return minimum;
    return value;
}

NumericCharAction FilterNumericChar(std::string_view text, int selStart, int selEnd, int ch)
{
    if (ch >= '0' && ch <= '9')
        return NumericCharAction::Insert;
    if (ch == kCharBackspace)
        return NumericCharAction::Backspace;
    if (ch == '.')
        return text.find('.') == std::string_view::npos ? NumericCharAction::Insert : NumericCharAction::Ignore;
    if (ch == '-') {
        // A selection made backwards has its start after its end.
        const int from = std::min(selStart, selEnd);
        const int to = std::max(selStart, selEnd);
        const bool wholeSelected = !text.empty() && from == 0 && to == static_cast<int>(text.size());
        return (from == 0 || wholeSelected) ? NumericCharAction::Insert : NumericCharAction::Ignore;
    }
    if (ch == '/')
        return NumericCharAction::ResetValue;
    return NumericCharAction::Ignore;
}

} // namespace qm
