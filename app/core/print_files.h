#pragma once
// Where a print to a file goes at first: the dialogs that ask for the file
// (the preview's "Print to File" and the print dialog's file printer) start
// in the project's folder, with the project's name, rather than in whatever
// folder the program happened to be started from.

#include <string>

namespace qm {

// The folder of the open picture's file (a project, or the image it was
// opened from), else the folder last used for a project, else the home
// folder. Ends in '/'.
std::string PrintFileFolder(const std::string& documentPath, const std::string& lastProjectFolder,
                            const std::string& homeFolder);

// The proposed file name: the document's name (a path's last part) without
// its extension, and ".pdf".
std::string PrintFileName(const std::string& documentName);

} // namespace qm
