#pragma once
// Conversions between the program's UTF-8 text and the encodings that stored
// strings use: UTF-16LE for the wide form, CP936 (GBK) for legacy bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

bool isValidUtf8(std::string_view bytes);
bool isAscii(std::string_view bytes);
// Invalid sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
// One code point per character; invalid sequences become U+FFFD.
std::u32string utf8ToUtf32(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);
// Legacy double-byte text to UTF-8; bytes iconv cannot map become U+FFFD.
std::string cp936ToUtf8(std::string_view bytes);
// A stored single-byte string: UTF-8 when valid, else CP936.
std::string legacyBytesToUtf8(std::string_view bytes);
// The Unicode character a legacy character code names: codes below 0x80
// are themselves, a double-byte code (lead byte x 256 + trail byte) is
// CP936's character for the two bytes; U+FFFD when CP936 has none.
char32_t legacyCodeToCodePoint(uint32_t code);

} // namespace qm
