#include "platform/text_encoding.h"
#include "scene/text/text_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TextCodes, SplitsLinesAtLineFeedsAndSkipsCarriageReturns)
{
    struct Case
    {
        const char* text;
        std::vector<std::u32string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"Motion", {U"Motion"}},
        // Empty lines keep their height as a single space.
        {"A\n\nB", {U"A", U" ", U"B"}},
        {"\n", {U" "}},
        {"A\n", {U"A"}},
        {"A\r\nB\r\n", {U"A", U"B"}},
        // A carriage return ends a line only as the very last character.
        {"A\rB", {U"AB"}},
        {"A\r", {U"A"}},
        {"\r", {U" "}},
        // Spaces are characters like any other.
        {"  \n ", {U"  ", U" "}},
        // A damaged byte stands for the replacement character, not a line end.
        {"A\xFF\nB", {U"A\uFFFD", U"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qm::SplitTextLines(c.text), c.lines);
    }
}

TEST(TextCodes, OneCodePointIsOneCharacter)
{
    const auto lines = qm::SplitTextLines("中文\ncafé");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], U"中文");
    EXPECT_EQ(lines[1], U"café");
}

TEST(TextCodes, LayoutCharactersLieAlongVerticalLines)
{
    for (char32_t c : {U'0', U'9', U'@', U'A', U'Z', U'a', U'z', U' ', U'#', U'*', U'<', U'>', U'[', U']', U'{', U'}'})
        EXPECT_TRUE(IsLayoutCharacter(c)) << static_cast<uint32_t>(c);
    for (char32_t c : {U'!', U'"', U'+', U'.', U'/', U':', U'?', U'\\', U'^', U'_', U'|', U'~', U'中', U'é', U'。'})
        EXPECT_FALSE(IsLayoutCharacter(c)) << static_cast<uint32_t>(c);
}

TEST(TextCodes, FullWidthBracketsAreTheCharactersTheLegacyCodesName)
{
    // The double-byte codes of full-width quotes and brackets, through the
    // code page they come from: each is a layout character, its neighbours
    // in the code table are not.
    std::vector<uint32_t> codes = {0xA3A8, 0xA3A9, 0xA3DB, 0xA3DD, 0xA3FB, 0xA3FD};
    for (uint32_t c = 0xA1AE; c <= 0xA1B1; ++c)
        codes.push_back(c);
    for (uint32_t c = 0xA1B6; c <= 0xA1BF; ++c)
        codes.push_back(c);
    for (uint32_t code : codes) {
        const char32_t ch = qm::legacyCodeToCodePoint(code);
        ASSERT_NE(ch, U'\uFFFD') << std::hex << code;
        EXPECT_TRUE(IsLayoutCharacter(ch)) << std::hex << code;
    }
    for (uint32_t code : {0xA1ADu, 0xA1B2u, 0xA1B5u, 0xA1C0u, 0xA3A7u, 0xA3AAu, 0xA3DCu, 0xA3FCu})
        EXPECT_FALSE(IsLayoutCharacter(qm::legacyCodeToCodePoint(code))) << std::hex << code;
    EXPECT_TRUE(IsLayoutCharacter(U'（'));
    EXPECT_TRUE(IsLayoutCharacter(U'）'));
}
