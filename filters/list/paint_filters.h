#pragma once
// The paint filters as the framework runs them: each one its name, its menu
// level, its parameters with their defaults, and its Process over the pixel
// routines of filters/pixels and filters/quantize.

#include "filters/framework/paint_filter.h"
#include "filters/pixels/filter_params.h"
#include "render/material/material.h"

namespace qm {

// A filter without parameters: one pixel routine.
class PlainFilter : public CPaintFilter
{
public:
    using Routine = void (*)(const CPixelBuffer& source, CPixelBuffer& result);
    PlainFilter(const char* name, int level, Routine routine) : m_name(name), m_level(level), m_routine(routine) {}

    const char* GetName() const override { return m_name; }
    int GetMenuLevel() const override { return m_level; }
    bool Process(const FilterPassHooks& hooks) override;

private:
    const char* m_name;
    int m_level;
    Routine m_routine;
};

// A filter with one int, the Degree of the "Filter Setup" dialog.
class DegreeFilter : public ParamPaintFilter<int>
{
public:
    using Routine = void (*)(const CPixelBuffer& source, CPixelBuffer& result, int degree);
    DegreeFilter(const char* name, int level, DegreeRange range, Routine routine)
        : ParamPaintFilter<int>(range.defaultValue), m_name(name), m_level(level), m_range(range), m_routine(routine)
    {}

    const char* GetName() const override { return m_name; }
    int GetMenuLevel() const override { return m_level; }
    const DegreeRange& GetRange() const { return m_range; }
    bool Process(const FilterPassHooks& hooks) override;

private:
    const char* m_name;
    int m_level;
    DegreeRange m_range;
    Routine m_routine;
};

// "Color Quantize": a Degree filter whose long median cut watches the stop
// test (Esc on the UI thread, the stop of the worker).
class ColorQuantizeFilter : public ParamPaintFilter<int>
{
public:
    ColorQuantizeFilter() : ParamPaintFilter<int>(kColorQuantizeDegree.defaultValue) {}
    const char* GetName() const override;
    int GetMenuLevel() const override { return 1; }
    bool Process(const FilterPassHooks& hooks) override;
};

// "Fill": the material compared as the colour window compares materials.
struct FillParams
{
    CMaterial material;
    bool operator==(const FillParams& other) const { return material.IsEqual(other.material) != 0; }
};

// A filter with a parameter record (Saturation/Hue, Brightness/Contrast,
// Curve Adjust, Fill): the record's defaults are its default values.
template <class Params> class RecordFilter : public ParamPaintFilter<Params>
{
public:
    // Evaluating a curve or a material builds caches in it: the routine
    // takes the working record as it is.
    using Routine = void (*)(const CPixelBuffer& source, CPixelBuffer& result, Params& params);
    RecordFilter(const char* name, int level, Routine routine)
        : ParamPaintFilter<Params>(Params{}), m_name(name), m_level(level), m_routine(routine)
    {}

    const char* GetName() const override { return m_name; }
    int GetMenuLevel() const override { return m_level; }
    bool Process(const FilterPassHooks&) override
    {
        m_routine(this->m_source, this->m_result, this->m_working);
        return true;
    }

private:
    const char* m_name;
    int m_level;
    Routine m_routine;
};

} // namespace qm
