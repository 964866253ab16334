#pragma once
// Everything that defines a text object: the text, the font, spacing,
// orientation, alignment and the arrangement along a path; its archive
// record with the format gates of older files, and the text attribute
// page's stored style.

#include "geometry/path_node.h"
#include "geometry/shapes/layout_font.h"
#include "scene/text/text_ids.h"

#include <cstdint>
#include <string>

namespace qm {
class Archive;
} // namespace qm

class CTextStyle
{
public:
    // UTF-8. A line feed starts a new line; a carriage return is ignored.
    std::string m_text = qm::kDefaultText;
    // Extra space between neighbouring glyphs, taken as whole pixels.
    float m_pitch = qm::kDefaultPitch;
    // Extra space between lines, taken as whole pixels.
    float m_lineDistance = 0.0f;
    int32_t m_orientation = qm::kTextHorizontal;
    int32_t m_alignment = qm::kTextAlignLeft;
    CFontSpec m_font;
    // 1: the font is made with double width.
    int32_t m_symbolInput = 0;
    // Arc arrangement: 1 turns each glyph to the tangent.
    int32_t m_rotateAlongArc = 1;
    // Arc arrangement: 0 places the glyphs in reverse order along the arc.
    int32_t m_arcOrder = 0;
    int32_t m_arrangeMode = qm::kArrangeStraight;
    // Anchor, controls and flags of the arrangement path.
    CPathNodeArray m_arrangePath;

    // Every field, the path nodes exactly.
    bool operator==(const CTextStyle& other) const;

    // The style record (WriteTextStyle / ReadTextStyle).
    void Serialize(qm::Archive& ar);
};

// Face (string), then width, height, italic, bold (int32 each). A failed
// read throws qm::ArchiveError and leaves the font description unchanged.
void ReadFontSpec(qm::Archive& ar, CFontSpec& spec);
void WriteFontSpec(qm::Archive& ar, const CFontSpec& spec);

// The style record. Writing always writes every field; reading takes the
// fields that the current format version has (symbol input above 6, the
// arrangement above 21, node selected flags above 56) and leaves the others
// at their values. A damaged record (impossible node count, non-finite
// numbers, too few bytes) throws qm::ArchiveError and leaves the style
// unchanged.
void ReadTextStyle(qm::Archive& ar, CTextStyle& style);
void WriteTextStyle(qm::Archive& ar, const CTextStyle& style);

namespace qm {
// The text attribute page's style in the data file "Text_Attrib", read and
// written under this program's format version. Load: 1, or 0 (style
// untouched) when the file is missing or damaged. Save: 1, or 0.
int LoadTextAttrib(CTextStyle& style);
int SaveTextAttrib(const CTextStyle& style);
} // namespace qm
