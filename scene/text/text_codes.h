#pragma once
// The characters of a text style as the layout sees them: one Unicode code
// point per character, split into lines, and which characters keep their
// sideways place in vertical text.

#include <string_view>
#include <vector>

namespace qm {

using TextLineCodes = std::u32string;

// The lines of a text: a line feed ends a line; a carriage return is
// skipped, except as the very last character, where it ends the line like a
// line feed; the last character ends the last line. A line that holds
// nothing becomes a single space, so that empty lines keep their height. An
// empty text has no lines.
std::vector<TextLineCodes> SplitTextLines(std::string_view utf8);

} // namespace qm

// True for the characters that vertical text leaves lying along the line
// (Latin letters, digits, spaces, some signs, square and curly brackets and
// the full-width quotes and brackets of Chinese text); every other character
// is turned upright.
bool IsLayoutCharacter(char32_t code);
