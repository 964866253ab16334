#include "platform/text_encoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, Utf8ValidationRejectsMalformedSequences)
{
    struct Case
    {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xF0\x9F\x8E\xA8", true},
        {"\xC3", false},             // truncated
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xA3\xA8", false},         // GBK bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(qm::isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(TextEncoding, Utf16RoundTripAndBadSurrogates)
{
    const std::string text = "a\xC3\xA9\xE7\x94\xBB\xF0\x9F\x8E\xA8";
    EXPECT_EQ(qm::utf16ToUtf8(qm::utf8ToUtf16(text)), text);
    std::u16string lone = {u'x', char16_t(0xD800), u'y'};
    EXPECT_EQ(qm::utf16ToUtf8(lone), "x\xEF\xBF\xBDy");
}

TEST(TextEncoding, LegacyCodeMapsToItsUnicodeCharacter)
{
    // The legacy code 0xA3A8 is the full-width left parenthesis U+FF08.
    EXPECT_EQ(qm::legacyBytesToUtf8("\xA3\xA8"), "\xEF\xBC\x88");
    EXPECT_EQ(qm::legacyBytesToUtf8("caf\xC3\xA9"), "caf\xC3\xA9"); // valid UTF-8 stays

    // The same as one character code, the way text layout names characters.
    struct Case
    {
        uint32_t code;
        char32_t want;
    };
    const Case cases[] = {
        {'A', U'A'},    {0xA3A8, 0xFF08}, {0xA3A9, 0xFF09}, {0xA1B0, 0x201C},     {0xB0A1, 0x554A},
        {0x0041, U'A'}, {0xA3, 0xFFFD},   {0x1234, 0xFFFD}, {0x12345678, 0xFFFD},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::legacyCodeToCodePoint(c.code), c.want) << std::hex << c.code;
}
