#include "platform/font/font_list.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace {

// Files of the installed fonts whose first family name is `family`.
std::vector<std::string> installedFilesOf(const char* family)
{
    std::vector<std::string> files;
    FcPattern* query = FcPatternCreate();
    FcPatternAddString(query, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, query, fields);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* first = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &first) == FcResultMatch &&
            FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            std::string(reinterpret_cast<char*>(first)) == family)
            files.emplace_back(reinterpret_cast<char*>(file));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(query);
    return files;
}

// Makes a fontconfig configuration holding only the given font files current
// for a scope, then puts the system's back.
class ScopedFontSet
{
public:
    explicit ScopedFontSet(const std::vector<std::string>& files) : m_saved(FcConfigReference(nullptr))
    {
        FcConfig* config = FcConfigCreate();
        FcConfigBuildFonts(config);
        for (const auto& file : files)
            EXPECT_TRUE(FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) << file;
        FcConfigSetCurrent(config);
        FcConfigDestroy(config); // the current-config slot holds its own reference
    }
    ~ScopedFontSet()
    {
        FcConfigSetCurrent(m_saved);
        FcConfigDestroy(m_saved);
    }
    ScopedFontSet(const ScopedFontSet&) = delete;
    ScopedFontSet& operator=(const ScopedFontSet&) = delete;

private:
    FcConfig* m_saved;
};

// A one-glyph bitmap font: installed fonts of this kind must never be listed.
void writeBitmapFont(const std::string& path)
{
    std::ofstream out(path);
    out << "STARTFONT 2.1\n"
           "FONT -qm-QmBitmapProbe-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
           "SIZE 8 75 75\n"
           "FONTBOUNDINGBOX 8 8 0 0\n"
           "STARTPROPERTIES 3\n"
           "FAMILY_NAME \"QmBitmapProbe\"\n"
           "FONT_ASCENT 8\n"
           "FONT_DESCENT 0\n"
           "ENDPROPERTIES\n"
           "CHARS 1\n"
           "STARTCHAR A\n"
           "ENCODING 65\n"
           "SWIDTH 1000 0\n"
           "DWIDTH 8 0\n"
           "BBX 8 8 0 0\n"
           "BITMAP\n"
           "FF\n81\n81\n81\n81\n81\n81\nFF\n"
           "ENDCHAR\n"
           "ENDFONT\n";
}

} // namespace

TEST(FontList, AppendsEachInstalledFamilyOnce)
{
    std::vector<std::string> faces = {"already there"};
    EnumTrueTypeFaces(faces);
    ASSERT_GT(faces.size(), 1u);
    EXPECT_EQ(faces[0], "already there");
    EXPECT_EQ(std::count(faces.begin(), faces.end(), "DejaVu Sans"), 1);
    std::set<std::string> distinct(faces.begin() + 1, faces.end());
    EXPECT_EQ(distinct.size(), faces.size() - 1) << "one entry per family within one listing";

    // A second listing appends again: the caller's array is never deduplicated.
    size_t once = faces.size() - 1;
    EnumTrueTypeFaces(faces);
    EXPECT_EQ(faces.size(), 1 + 2 * once);
}

TEST(FontList, ListsOutlineFamiliesOnlyAndMergesTheirStyles)
{
    // Every DejaVu Sans face, condensed and light ones included, plus a bitmap font.
    std::vector<std::string> files = installedFilesOf("DejaVu Sans");
    ASSERT_GE(files.size(), 2u) << "fonts-dejavu-core is expected to be installed";
    qm::test::TempDir dir;
    files.push_back(dir.file("probe.bdf"));
    writeBitmapFont(files.back());

    std::vector<std::string> faces;
    {
        ScopedFontSet only(files);
        EnumTrueTypeFaces(faces);
    }
    EXPECT_EQ(faces, std::vector<std::string>({"DejaVu Sans"}));
}
