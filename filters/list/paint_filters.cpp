#include "filters/list/paint_filters.h"

#include "filters/pixels/pixel_filters.h"
#include "filters/quantize/quantize_image.h"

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

const char* ColorQuantizeFilter::GetName() const
{
    return "Color Quantize";
}

bool ColorQuantizeFilter::Process(const FilterPassHooks& hooks)
{
    const QuantizeHooks quantize{hooks.setStatusText, hooks.pumpEvents, hooks.stopRequested};
    processColorQuantize(m_source, m_result, m_working, quantize);
    if (hooks.setStatusText)
        hooks.setStatusText("");
    // The stop test stays true once it fired.
    return !(hooks.stopRequested && hooks.stopRequested());
}

} // namespace qm
