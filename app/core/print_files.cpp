/*
 * Works out the folder and file name first offered for a print to a file, by string handling
 * alone: the disk is not consulted.
 */
#include "app/core/print_files.h"

namespace qm {
namespace {

std::string withSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string PrintFileFolder(const std::string& documentPath, const std::string& lastProjectFolder,
                            const std::string& homeFolder)
{
    // The slash stays in the result: "/art/cat.qx" gives "/art/". A bare name has no folder, so
    // the fallbacks below decide.
    const size_t slash = documentPath.find_last_of('/');
    if (slash != std::string::npos)
        return documentPath.substr(0, slash + 1);
    if (!lastProjectFolder.empty())
        return withSlash(lastProjectFolder);
    return withSlash(homeFolder.empty() ? std::string("/") : homeFolder);
}

std::string PrintFileName(const std::string& documentName)
{
    // Without a slash the search gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    std::string name = documentName.substr(documentName.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    // A dot in first place starts no extension: ".cat" becomes ".cat.pdf", while "a.b.png" becomes
    // "a.b.pdf".
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name + ".pdf";
}

} // namespace qm
