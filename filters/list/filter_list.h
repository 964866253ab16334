#pragma once
// The complete, ordered list of the paint filters. The position in the list
// is the registry index and fixes the menu command (30000 + index), so a
// filter is added at the end and never moved.

#include "filters/framework/filter_registry.h"
#include "filters/framework/filter_run.h"

#include <memory>
#include <span>

namespace qm {

struct FilterListEntry
{
    const char* name;
    int level;
    // A new filter with its defaults; null while the filter is not built.
    std::unique_ptr<CPaintFilter> (*make)();
};

std::span<const FilterListEntry> paintFilterList();

// Makes the parameter dialogs. A filter with parameters can run only when
// its dialog exists; until then its menu item stays disabled.
class FilterDialogFactory
{
public:
    virtual ~FilterDialogFactory() = default;
    virtual bool HasDialog(const CPaintFilter& filter) const = 0;
    virtual std::unique_ptr<FilterDialog> MakeDialog(CPaintFilter& filter) = 0;
};

// What the filters' callbacks run in: the run context and the dialog
// factory (null: no dialogs; it must outlive the host).
struct FilterRunHost
{
    FilterRunContext context;
    FilterDialogFactory* dialogs = nullptr;
};

// Registers every filter of the list, in order, into an empty registry; a
// registry that holds the list already has its entries bound anew to this
// host. Each entry's callback builds its filter afresh, makes its dialog
// when it has parameters and runs the protocol in the host's context. The
// callbacks hold the host weakly: once it is gone they run nothing and
// return 0, so a registry that outlives its host never reaches freed memory.
void RegisterPaintFilters(CFilterRegistry& registry, const std::shared_ptr<FilterRunHost>& host);

} // namespace qm
