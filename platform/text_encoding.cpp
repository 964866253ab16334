/*
 * Converts text between UTF-8, UTF-16, UTF-32 and CP936 without ever failing: input that cannot be
 * converted turns into U+FFFD. The UTF-8 readers share one strict decoder, which reports errors by
 * a marker value, so validation can reject what conversion replaces. CP936 goes through iconv, and
 * the lookup of a single legacy code reuses that conversion and then checks that exactly one
 * character came out.
 */
#include "platform/text_encoding.h"

#include <cerrno>
#include <iconv.h>

namespace qm {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Lies above the last code point, so a genuine U+FFFD in the input still counts as valid.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at s[i]; advances i. Returns kInvalid on error.

char32_t decodeUtf8(std::string_view s, size_t& i)
{
    // Each path below moves i forward by at least one byte, which is what ends the callers' loops.
    // The caller must pass i < s.size().
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t cp;
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        // The minimum is the smallest value that needs this length; it rejects overlong forms such
        // as C0 80, which decodes to 0.
        extra = 1, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kInvalid;
    }
    // The last byte needed is at i + extra. A cut-off E4 BD gives two errors, one for each byte.
    if (i + extra >= s.size()) {
        ++i;
        return kInvalid;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh: E4
            // 41 42 gives one error, then A and B.
            ++i;
            return kInvalid;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // The sequence is well formed here, so it is consumed whole even if its value is refused: ED
    // A0 80 (D800, a surrogate) is one error, not three.
    i += extra + 1;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kInvalid;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

bool isAscii(std::string_view bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool isValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();)
        if (decodeUtf8(bytes, i) == kInvalid)
            return false;
    return true;
}

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: a step yields one unit from at least one byte, or two units from four
    // bytes.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = decodeUtf8(utf8, i);
        if (cp == kInvalid)
            cp = kReplacement;
        if (cp >= 0x10000) {
            // U+1F600 leaves F600, which splits into D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::u32string utf8ToUtf32(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = decodeUtf8(utf8, i);
        out += cp == kInvalid ? kReplacement : cp;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        // The length is tested before the next unit is read; a high surrogate at the very end
        // falls through to the replacement.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string cp936ToUtf8(std::string_view bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: keep ASCII, mark the rest.
        std::string out;
        for (char c : bytes) {
            if (static_cast<unsigned char>(c) < 0x80)
                out += c;
            else
                appendUtf8(out, kReplacement);
        }
        return out;
    }
    std::string out;
    std::string input(bytes);
    char* in = input.data();
    size_t inLeft = input.size();
    char chunk[256];
    while (inLeft > 0) {
        char* outPtr = chunk;
        size_t outLeft = sizeof chunk;
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Output made before an error is kept first, so the replacement lands in its right place.
        // A full chunk (E2BIG) is no error: the loop goes on with an empty one.
        out.append(chunk, static_cast<size_t>(outPtr - chunk));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // An unmappable or truncated sequence: skip one byte.
            appendUtf8(out, kReplacement);
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

std::string legacyBytesToUtf8(std::string_view bytes)
{
    // UTF-8 is tried first, so legacy bytes that happen to form valid UTF-8 are kept as they are.
    // C4 E3 is not valid, as E3 is no continuation byte, and becomes U+4F60 through CP936.
    if (isAscii(bytes) || isValidUtf8(bytes))
        return std::string(bytes);
    return cp936ToUtf8(bytes);
}

char32_t legacyCodeToCodePoint(uint32_t code)
{
    if (code < 0x80)
        return code;
    if (code > 0xFFFF)
        return kReplacement;
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    // Codes 0x80 to 0xFF are passed as one byte, without a zero lead byte that would come out as a
    // second character.
    const std::string_view legacy = code > 0xFF ? std::string_view(bytes, 2) : std::string_view(bytes + 1, 1);
    const std::u16string units = utf8ToUtf16(cp936ToUtf8(legacy));
    // One character must come out of the code, never a pair of them.
    if (units.size() == 1 && !(units[0] >= 0xD800 && units[0] <= 0xDFFF))
        return units[0];
    // Two units are accepted only as a surrogate pair, which is one character. Code 0x4142 comes
    // out as A and B and is refused.
    if (units.size() == 2 && units[0] >= 0xD800 && units[0] < 0xDC00 && units[1] >= 0xDC00 && units[1] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(units[0]) - 0xD800) << 10) + (units[1] - 0xDC00);
    return kReplacement;
}

} // namespace qm
