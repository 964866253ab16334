/*
 * Holds the fixed table of paint filters and enters it into the registry. Each row pairs a menu
 * text and level with a factory, so a command works on a filter object made for that run.
 * Registration wraps the factory in a callback that reaches the host through a weak pointer, makes
 * the filter and, if it takes parameters, its dialog, and passes both to RunPaintFilter. When the
 * registry already holds the rows, a new host takes over their callbacks and the ids stay.
 */
#include "filters/list/filter_list.h"

#include "filters/list/paint_filters.h"
#include "filters/pixels/pixel_filters.h"

#include <array>

namespace qm {
namespace {

constexpr int kTop = kFilterMenuTop;
constexpr int kColor = kFilterMenuColor;

// For filter classes built without arguments, which supply their own name and level; the menu
// still goes by the text and level of the table row.
template <class Filter> std::unique_ptr<CPaintFilter> make()
{
    return std::make_unique<Filter>();
}

// Name and routine are template arguments, so each combination is a function without parameters
// that fits a table row. Name has to be a named array of static storage, since a string literal
// cannot be a template argument.
template <class Params, const char* Name, int Level, typename RecordFilter<Params>::Routine Routine>
std::unique_ptr<CPaintFilter> makeRecord()
{
    return std::make_unique<RecordFilter<Params>>(Name, Level, Routine);
}

template <const char* Name, int Level, PlainFilter::Routine Routine> std::unique_ptr<CPaintFilter> makePlain()
{
    return std::make_unique<PlainFilter>(Name, Level, Routine);
}

// Range is a reference parameter, so it too needs an object of static storage, such as
// kBlurDegree.
template <const char* Name, int Level, const DegreeRange& Range, DegreeFilter::Routine Routine>
std::unique_ptr<CPaintFilter> makeDegree()
{
    return std::make_unique<DegreeFilter>(Name, Level, Range, Routine);
}

// The menu texts, exactly as the menu shows them.
constexpr char kBlur[] = "Blur";
constexpr char kFill[] = "Fill";
constexpr char kSaturationHue[] = "Saturation/Hue Adjust";
constexpr char kCurveAdjust[] = "Curve Adjust";
constexpr char kColorEmboss[] = "Color Emboss";
constexpr char kBrightnessContrast[] = "Brightness/Contrast";
constexpr char kMirror[] = "Mirror";
constexpr char kFlip[] = "Flip";
constexpr char kNegative[] = "Negative";
constexpr char kPseudoColor[] = "Pesudo Color";
constexpr char kEmboss[] = "Emboss";
constexpr char kThreshold[] = "Threshold";
constexpr char kGamma[] = "Gamma";
constexpr char kGray[] = "Gray";
constexpr char kEdge[] = "Edge";
constexpr char kSoften[] = "Soften";
constexpr char kSharpen[] = "Sharpen";
constexpr char kReverseAlpha[] = "Reverse Alpha";
constexpr char kColorQuantize[] = "Color Quantize";

// The blur with its thread count left to the routine.
void blur(const CPixelBuffer& source, CPixelBuffer& result, int degree)
{
    processBlur(source, result, degree);
}

// The record routines as RecordFilter calls them.
void saturationHue(const CPixelBuffer& source, CPixelBuffer& result, SaturationHueParams& params)
{
    processSaturationHue(source, result, params);
}
void brightnessContrast(const CPixelBuffer& source, CPixelBuffer& result, BrightnessContrastParams& params)
{
    processBrightnessContrast(source, result, params);
}

// clang-format off
constexpr auto kList = std::to_array<FilterListEntry>({
    {kBlur, kTop, makeDegree<kBlur, kTop, kBlurDegree, blur>},
    {kFill, kTop, make<FillFilter>},
    {kSaturationHue, kColor, makeRecord<SaturationHueParams, kSaturationHue, kColor, saturationHue>},
    {kCurveAdjust, kColor, makeRecord<CurveAdjustParams, kCurveAdjust, kColor, processCurveAdjust>},
    {kColorEmboss, kTop, make<ColorEmbossFilter>},
    {kBrightnessContrast, kColor, makeRecord<BrightnessContrastParams, kBrightnessContrast, kColor, brightnessContrast>},
    {kMirror, kTop, makePlain<kMirror, kTop, processMirror>},
    {kFlip, kTop, makePlain<kFlip, kTop, processFlip>},
    {kNegative, kColor, makePlain<kNegative, kColor, processNegative>},
    {kPseudoColor, kColor, makePlain<kPseudoColor, kColor, processPseudoColor>},
    {kEmboss, kTop, makePlain<kEmboss, kTop, processEmboss>},
    {kThreshold, kColor, makeDegree<kThreshold, kColor, kThresholdDegree, processThreshold>},
    {kGamma, kColor, makeDegree<kGamma, kColor, kGammaDegree, processGamma>},
    {kGray, kColor, makePlain<kGray, kColor, processGray>},
    {kEdge, kTop, makePlain<kEdge, kTop, processEdge>},
    {kSoften, kColor, makeDegree<kSoften, kColor, kSoftenDegree, processSoften>},
    {kSharpen, kColor, makeDegree<kSharpen, kColor, kSharpenDegree, processSharpen>},
    {kReverseAlpha, kTop, makePlain<kReverseAlpha, kTop, processReverseAlpha>},
    {kColorQuantize, kColor, make<ColorQuantizeFilter>},
});
// clang-format on

// Whether the filter can run now: without parameters always, with them only
// through its dialog.
bool canRun(const CPaintFilter& filter, const FilterDialogFactory* dialogs)
{
    // Without a dialog factory, just the filters without parameters can run.
    return !filter.HasParameters() || (dialogs && dialogs->HasDialog(filter));
}

} // namespace

std::span<const FilterListEntry> paintFilterList()
{
    // The span views a static array, so it stays valid after the call.
    return kList;
}

void RegisterPaintFilters(CFilterRegistry& registry, const std::shared_ptr<FilterRunHost>& host)
{
    // Starting from an empty registry, row i gets index i: the 19 rows run from 30000 (Blur) to
    // 30018 (Color Quantize), within the 31 bound commands. Moving a row changes the ids.
    // Rebinding assumes that the rows were registered first, from index 0 and in this order.
    const bool rebind = registry.GetCount() >= static_cast<int>(kList.size());
    // The registry lives until exit and may outlast the host; a shared pointer in the callbacks
    // would keep the host alive as long.
    const std::weak_ptr<FilterRunHost> weak = host;
    for (size_t i = 0; i < kList.size(); ++i) {
        const FilterListEntry& entry = kList[i];
        CFilterRegistry::RunCallback run;
        bool available = false;
        // A row without a factory still takes its index, with an empty callback and unavailable,
        // so the ids of the rows after it do not shift.
        if (entry.make) {
            // A temporary filter answers whether it needs a dialog. The answer is stored, so a
            // dialog factory set later shows in the menu state only after registering again.
            available = canRun(*entry.make(), host->dialogs);
            run = [weak, make = entry.make]() -> int {
                // The lock holds the host, and the context inside it, until the run returns, even
                // if its other owners let go while the dialog is open.
                const std::shared_ptr<FilterRunHost> owner = weak.lock();
                if (!owner)
                    return 0;
                std::unique_ptr<CPaintFilter> filter = make();
                // Declared after the filter, so it is destroyed first, while the filter it was
                // made for still exists.
                std::unique_ptr<FilterDialog> dialog;
                if (filter->HasParameters()) {
                    // Asked again at run time, since the factory may differ from the one seen at
                    // registration. A filter with parameters must not go on with a null dialog:
                    // RunPaintFilter would take it for one without parameters and apply it at
                    // once.
                    if (!owner->dialogs || !owner->dialogs->HasDialog(*filter))
                        return 0;
                    dialog = owner->dialogs->MakeDialog(*filter);
                    if (!dialog)
                        return 0;
                }
                return RunPaintFilter(owner->context, *filter, dialog.get());
            };
        }
        // Rebinding leaves the level and menu text as first registered; only the callback and the
        // availability change.
        if (rebind)
            registry.Rebind(static_cast<int>(i), std::move(run), available);
        else
            registry.Register(entry.level, entry.name, std::move(run), available);
    }
}

} // namespace qm
