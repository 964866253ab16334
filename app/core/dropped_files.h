#pragma once
// What happens to files dropped onto the main window: pictures the program
// reads become paint objects of the current picture, and the first other
// file (a ".qmw" project above all) is opened as the document.

#include <string>
#include <vector>

namespace qm {

struct DroppedFiles
{
    std::string open;                // empty when every name is a picture
    std::vector<std::string> images; // in drop order
};

DroppedFiles SortDroppedFiles(const std::vector<std::string>& names);

} // namespace qm
