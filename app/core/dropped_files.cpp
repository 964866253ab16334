#include "app/core/dropped_files.h"

#include "platform/image_path.h"

namespace qm {

DroppedFiles SortDroppedFiles(const std::vector<std::string>& names)
{
    DroppedFiles sorted;
    for (const std::string& name : names) {
        const int type = ImageTypeFromExtension(name);
        // The "avi" type names no picture the program can read.
        if (type != kImageTypeUnknown && type != kImageTypeAvi)
            sorted.images.push_back(name);
        else if (sorted.open.empty() && !name.empty())
            sorted.open = name;
    }
    return sorted;
}

} // namespace qm
