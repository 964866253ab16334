/*
 * Keeps each setting as text in one map, so the integer calls go through the string ones and a
 * written number can also be read as text.
 */
#include "platform/profile.h"

#include <charconv>

namespace qm {

int MemoryProfile::GetInt(const std::string& section, const std::string& key, int fallback) const
{
    const std::string text = GetString(section, key, {});
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number that fits an int: "12px" stops from_chars before end and
    // gives fallback, as do an overflow and the empty text of a missing key.
    return ec == std::errc() && ptr == end && !text.empty() ? value : fallback;
}

void MemoryProfile::WriteInt(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

std::string MemoryProfile::GetString(const std::string& section, const std::string& key,
                                     const std::string& fallback) const
{
    auto it = m_values.find({section, key});
    return it == m_values.end() ? fallback : it->second;
}

void MemoryProfile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    m_values[{section, key}] = value;
}

} // namespace qm
