#include "scene/text/text_codes.h"

#include "platform/text_encoding.h"

#include <algorithm>
#include <array>

namespace {

constexpr char32_t kLineFeed = U'\n';
constexpr char32_t kCarriageReturn = U'\r';
constexpr char32_t kSpace = U' ';

// The quotes and brackets of Chinese text that lie along a vertical line:
// the characters the double-byte codes A1AE-A1B1, A1B6-A1BF, A3A8, A3A9,
// A3DB, A3DD, A3FB and A3FD stand for (sorted).
constexpr std::array<char32_t, 20> kSidewaysWide = {
    0x2018, 0x2019, 0x201C, 0x201D,                 // curly quotes
    0x300A, 0x300B, 0x300C, 0x300D, 0x300E, 0x300F, // double angle and corner brackets
    0x3010, 0x3011, 0x3016, 0x3017,                 // lenticular brackets
    0xFF08, 0xFF09, 0xFF3B, 0xFF3D, 0xFF5B, 0xFF5D, // full-width ( ) [ ] { }
};

} // namespace

namespace qm {

std::vector<TextLineCodes> SplitTextLines(std::string_view utf8)
{
    const std::u32string codes = utf8ToUtf32(utf8);
    std::vector<TextLineCodes> lines;
    TextLineCodes line;
    auto endLine = [&] {
        lines.push_back(line.empty() ? TextLineCodes(1, kSpace) : line);
        line.clear();
    };
    for (size_t i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        const bool last = i + 1 == codes.size();
        if (c == kCarriageReturn && !last)
            continue;
        if (c == kLineFeed || c == kCarriageReturn) {
            endLine();
            continue;
        }
        line += c;
        if (last)
            endLine();
    }
    return lines;
}

} // namespace qm

bool IsLayoutCharacter(char32_t c)
{
    if ((c >= U'0' && c <= U'9') || (c >= U'@' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return true;
    if ((c >= U'#' && c <= U'*') || (c >= U'<' && c <= U'>'))
        return true;
    if (c == U' ' || c == U'[' || c == U']' || c == U'{' || c == U'}')
        return true;
    return std::binary_search(kSidewaysWide.begin(), kSidewaysWide.end(), c);
}
