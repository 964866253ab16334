/*
 * Runs each filter's working values through its pixel routine, from m_source into m_result.
 * Materials take a path in two steps: the filters' Prepare calls MaterialFillCache::Get and keeps
 * the finished buffer in the record, and Process later reads that buffer without touching the
 * material. Process returns whether the pass counts as complete, and in this code a stopped
 * quantize alone gives false.
 */
#include "filters/list/paint_filters.h"

#include "filters/pixels/pixel_filters.h"
#include "filters/quantize/quantize_image.h"
#include "render/material/material_fill.h"
#include "ui/color/palette_material.h"

#include <cstring>

namespace qm {

bool PlainFilter::Process(const FilterPassHooks&)
{
    m_routine(m_source, m_result);
    return true;
}

bool DegreeFilter::Process(const FilterPassHooks&)
{
    m_routine(m_source, m_result, m_working);
    return true;
}

std::shared_ptr<const CPixelBuffer> MaterialFillCache::Get(const CMaterial& material, const CPixelBuffer& source)
{
    if (m_filled && m_filled->m_rect == source.m_rect && m_material.IsEqual(material))
        return m_filled;
    // A refill goes into a new buffer, never into the old one, which a record handed out earlier
    // may still share.
    auto filled = std::make_shared<CPixelBuffer>(source.m_rect);
    if (filled->PixelCount() != 0) {
        if (m_under == Under::Source && source.Data())
            std::memcpy(filled->Data(), source.Data(), source.PixelCount() * sizeof(uint32_t));
        else
            filled->Fill(0);
        CMaterial fill = material;
        FillWithMaterial(fill, *filled, 1, nullptr, nullptr);
    }
    // Key and buffer change together once the fill is done; an empty source is cached too, as an
    // empty buffer.
    m_material = material;
    m_filled = std::move(filled);
    return m_filled;
}

FillFilter::FillFilter() : ParamPaintFilter<FillParams>(FillParams{})
{
    GetPaletteMaterial(m_working.material);
    m_requested.material = m_working.material;
}

const char* FillFilter::GetName() const
{
    return "Fill";
}

bool FillFilter::Process(const FilterPassHooks&)
{
    const std::shared_ptr<const CPixelBuffer> filled = m_working.filled;
    // Covers both a null buffer and one made for another rectangle.
    if (filled && filled->m_rect == m_source.m_rect)
        m_result = *filled;
    else
        m_result = m_source;
    return true;
}

const char* ColorEmbossFilter::GetName() const
{
    return "Color Emboss";
}

bool ColorEmbossFilter::Process(const FilterPassHooks&)
{
    const std::shared_ptr<const CPixelBuffer> background = m_working.background;
    processColorEmboss(m_source, m_result, m_working.params, background.get());
    return true;
}

const char* ColorQuantizeFilter::GetName() const
{
    return "Color Quantize";
}

bool ColorQuantizeFilter::Process(const FilterPassHooks& hooks)
{
    const QuantizeHooks quantize{hooks.setStatusText, hooks.pumpEvents, hooks.stopRequested};
    // A stop is not read from this call; the hook is asked again below.
    processColorQuantize(m_source, m_result, m_working, quantize);
    if (hooks.setStatusText)
        hooks.setStatusText("");
    // The stop test stays true once it fired.
    return !(hooks.stopRequested && hooks.stopRequested());
}

} // namespace qm
