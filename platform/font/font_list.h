#pragma once
// The installed outline font families the program can draw text with.

#include <string>
#include <vector>

// Appends the family names of the installed TrueType and OpenType (TrueType
// or CFF outlines) families, one entry per family in fontconfig's listing
// order. Entries already in `faces` stay; nothing is removed or sorted.
void EnumTrueTypeFaces(std::vector<std::string>& faces);
