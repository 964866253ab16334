#pragma once
// The paint filters as the framework runs them: each one its name, its menu
// level, its parameters with their defaults, and its Process over the pixel
// routines of filters/pixels and filters/quantize.

#include "filters/framework/paint_filter.h"
#include "filters/pixels/color_emboss.h"
#include "filters/pixels/filter_params.h"
#include "render/material/material.h"

#include <memory>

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

// A material filled at the source's size, made on the UI thread (an image
// material reads the picture cache, which is the UI thread's) and handed to
// the worker as a finished buffer. The last fill is kept: a record sent
// again with the same material (a light moved) costs no new fill.
class MaterialFillCache
{
public:
    // The source's pixels under the material (Fill), or the material over
    // transparent black (the Color Emboss background).
    enum class Under
    {
        Source,
        Clear,
    };
    explicit MaterialFillCache(Under under) : m_under(under) {}

    std::shared_ptr<const CPixelBuffer> Get(const CMaterial& material, const CPixelBuffer& source);

private:
    Under m_under;
    CMaterial m_material;
    std::shared_ptr<const CPixelBuffer> m_filled;
};

// "Fill": the material compared as the colour window compares materials;
// filled is the material over the source, made on the UI thread.
struct FillParams
{
    CMaterial material;
    std::shared_ptr<const CPixelBuffer> filled;
    bool operator==(const FillParams& other) const { return material.IsEqual(other.material) != 0; }
};

class FillFilter : public ParamPaintFilter<FillParams>
{
public:
    // Starts with the colour window's current material.
    FillFilter();
    const char* GetName() const override;
    int GetMenuLevel() const override { return 0; }
    void Prepare(FillParams& params) override { params.filled = m_fills.Get(params.material, m_source); }
    // The prepared fill; an unprepared record leaves the source as it is.
    bool Process(const FilterPassHooks& hooks) override;

private:
    MaterialFillCache m_fills{MaterialFillCache::Under::Source};
};

// "Color Emboss": the record and its background filled on the UI thread.
struct ColorEmbossRecord
{
    CColorEmbossParams params;
    std::shared_ptr<const CPixelBuffer> background;
    bool operator==(const ColorEmbossRecord& other) const { return params == other.params; }
};

class ColorEmbossFilter : public ParamPaintFilter<ColorEmbossRecord>
{
public:
    ColorEmbossFilter() : ParamPaintFilter<ColorEmbossRecord>(ColorEmbossRecord{}) {}
    const char* GetName() const override;
    int GetMenuLevel() const override { return 0; }
    void Prepare(ColorEmbossRecord& record) override
    {
        record.background = m_fills.Get(record.params.m_background, m_source);
    }
    bool Process(const FilterPassHooks& hooks) override;

private:
    MaterialFillCache m_fills{MaterialFillCache::Under::Clear};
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
