/*
 * Compares text styles and moves them to and from archives. The record has no field tags, so
 * reader and writer must keep the same order of fields. The reader chooses fields by the current
 * format version while the writer stores them all, so a written record needs a version above every
 * gate to be read back. Reading fills a copy that replaces the caller's object at the end, which
 * leaves that object whole when a read throws.
 */
#include "scene/text/text_style.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "platform/version_record.h"

#include <cmath>
#include <cstring>

namespace {

// Smooth flag and three points; the selected flag comes on top in newer files.
constexpr uint64_t kNodeRecordBytes = 4 + 3 * 8;

bool finite(const CPointF& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool sameNode(const CPathNode& a, const CPathNode& b)
{
    return a.m_anchor == b.m_anchor && a.m_inControl == b.m_inControl && a.m_outControl == b.m_outControl &&
           a.m_smooth == b.m_smooth && a.m_selected == b.m_selected;
}

bool sameFont(const CFontSpec& a, const CFontSpec& b)
{
    return a.m_face == b.m_face && a.m_width == b.m_width && a.m_height == b.m_height && a.m_italic == b.m_italic &&
           a.m_bold == b.m_bold;
}

} // namespace

bool CTextStyle::operator==(const CTextStyle& o) const
{
    if (m_text != o.m_text || m_pitch != o.m_pitch || m_lineDistance != o.m_lineDistance ||
        m_orientation != o.m_orientation || m_alignment != o.m_alignment || !sameFont(m_font, o.m_font) ||
        m_symbolInput != o.m_symbolInput || m_rotateAlongArc != o.m_rotateAlongArc || m_arcOrder != o.m_arcOrder ||
        m_arrangeMode != o.m_arrangeMode || m_arrangePath.GetSize() != o.m_arrangePath.GetSize())
        return false;
    // The sizes were found equal above, so i is valid in both paths.
    for (int i = 0; i < m_arrangePath.GetSize(); ++i)
        if (!sameNode(m_arrangePath[i], o.m_arrangePath[i]))
            return false;
    return true;
}

void CTextStyle::Serialize(qm::Archive& ar)
{
    if (ar.isStoring())
        WriteTextStyle(ar, *this);
    else
        ReadTextStyle(ar, *this);
}

void ReadFontSpec(qm::Archive& ar, CFontSpec& spec)
{
    CFontSpec read;
    read.m_face = ar.readString();
    read.m_width = ar.readInt32();
    read.m_height = ar.readInt32();
    read.m_italic = ar.readInt32();
    read.m_bold = ar.readInt32();
    spec = read;
}

void WriteFontSpec(qm::Archive& ar, const CFontSpec& spec)
{
    ar.writeString(spec.m_face);
    ar.writeInt32(spec.m_width);
    ar.writeInt32(spec.m_height);
    ar.writeInt32(spec.m_italic);
    ar.writeInt32(spec.m_bold);
}

void ReadTextStyle(qm::Archive& ar, CTextStyle& style)
{
    const int version = qm::CurrentFormatVersion();
    // Starting from the caller's style keeps its values for fields that an older record lacks. At
    // version 10, for example, the symbol input is read but the arrangement stays as it was.
    CTextStyle read = style;
    read.m_text = ar.readString();
    read.m_pitch = ar.readFloat();
    read.m_lineDistance = ar.readFloat();
    // Spacing is later taken as whole pixels, and converting NaN or infinity to an integer is
    // undefined in C++.
    if (!std::isfinite(read.m_pitch) || !std::isfinite(read.m_lineDistance))
        throw qm::ArchiveError("text style record: spacing is not finite");
    read.m_orientation = ar.readInt32();
    read.m_alignment = ar.readInt32();
    ReadFontSpec(ar, read.m_font);
    if (version > qm::kTextSymbolInputAbove)
        read.m_symbolInput = ar.readInt32();
    if (version > qm::kTextArrangementAbove) {
        read.m_rotateAlongArc = ar.readInt32();
        read.m_arcOrder = ar.readInt32();
        read.m_arrangeMode = ar.readInt32();
        const int32_t count = ar.readInt32();
        const bool hasSelected = version > qm::kTextNodeSelectedAbove;
        // Must come before the cast below, which would turn -1 into a huge unsigned number.
        if (count < 0)
            throw qm::ArchiveError("text style record: negative node count");
        // Checked before the array is sized, so that a damaged count cannot ask for a vast
        // allocation. Ten nodes need 280 bytes, or 320 with their selected flags. The product is
        // formed in 64 bits, where even the largest count fits.
        ar.requireAvailable(static_cast<uint64_t>(count) * (kNodeRecordBytes + (hasSelected ? 4 : 0)));
        CPathNodeArray nodes;
        nodes.SetSize(count);
        for (CPathNode& n : nodes) {
            n.m_smooth = ar.readInt32();
            ReadPointF(ar, n.m_anchor);
            ReadPointF(ar, n.m_inControl);
            ReadPointF(ar, n.m_outControl);
            if (!finite(n.m_anchor) || !finite(n.m_inControl) || !finite(n.m_outControl))
                throw qm::ArchiveError("text style record: arrangement path is not finite");
            if (hasSelected)
                n.m_selected = ar.readInt32();
        }
        read.m_arrangePath.Copy(nodes);
    }
    style = read;
}

void WriteTextStyle(qm::Archive& ar, const CTextStyle& style)
{
    ar.writeString(style.m_text);
    ar.writeFloat(style.m_pitch);
    ar.writeFloat(style.m_lineDistance);
    ar.writeInt32(style.m_orientation);
    ar.writeInt32(style.m_alignment);
    WriteFontSpec(ar, style.m_font);
    ar.writeInt32(style.m_symbolInput);
    ar.writeInt32(style.m_rotateAlongArc);
    ar.writeInt32(style.m_arcOrder);
    ar.writeInt32(style.m_arrangeMode);
    // The count goes ahead of the nodes because the reader checks it against the remaining bytes.
    // Each node then takes 32 bytes, its selected flag last.
    ar.writeInt32(style.m_arrangePath.GetSize());
    for (const CPathNode& n : style.m_arrangePath) {
        ar.writeInt32(n.m_smooth);
        WritePointF(ar, n.m_anchor);
        WritePointF(ar, n.m_inControl);
        WritePointF(ar, n.m_outControl);
        ar.writeInt32(n.m_selected);
    }
}

namespace qm {

int LoadTextAttrib(CTextStyle& style)
{
    // ReadTextStyle takes its gates from the current format version, so this program's own version
    // has to be in force while the file is read.
    ScopedFormatVersion version(kFormatVersion);
    CTextStyle read = style;
    if (!LoadDataObject(kTextAttribFile, read))
        return 0;
    style = read;
    return 1;
}

int SaveTextAttrib(const CTextStyle& style)
{
    ScopedFormatVersion version(kFormatVersion);
    // Serialize serves both directions and is therefore not const, so a const style is saved
    // through a copy.
    CTextStyle copy = style;
    return SaveDataObject(kTextAttribFile, copy);
}

} // namespace qm
