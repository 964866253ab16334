#include "geometry/font_list.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>
#include <unordered_set>

namespace {

struct PatternDeleter
{
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter
{
    void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
};
struct FontSetDeleter
{
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

bool isTrueTypeFormat(const FcPattern* font)
{
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format)
        return false;
    const char* name = reinterpret_cast<const char*>(format);
    return std::strcmp(name, "TrueType") == 0 || std::strcmp(name, "CFF") == 0;
}

} // namespace

void EnumTrueTypeFaces(std::vector<std::string>& faces)
{
    // Bitmap faces are dropped by the query; Type 1 and other outline formats by the format test.
    std::unique_ptr<FcPattern, PatternDeleter> query(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> fields(FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr));
    if (!query || !fields)
        return;
    FcPatternAddBool(query.get(), FC_OUTLINE, FcTrue);
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, query.get(), fields.get()));
    if (!fonts)
        return;

    // fontconfig lists one pattern per distinct (family names, format)
    // combination, so a family whose styles carry extra names ("DejaVu Sans"
    // and "DejaVu Sans Condensed" on the condensed faces) comes back several
    // times under the same first name. A family enumeration names each family
    // once: keep the first occurrence of each first name, in listing order.
    std::unordered_set<std::string> seen;
    for (int i = 0; i < fonts->nfont; ++i) {
        const FcPattern* font = fonts->fonts[i];
        if (!isTrueTypeFormat(font))
            continue;
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family)
            continue;
        std::string name(reinterpret_cast<const char*>(family));
        if (seen.insert(name).second)
            faces.push_back(std::move(name));
    }
}
