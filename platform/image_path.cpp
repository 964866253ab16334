/*
 * Turns file names into image type numbers and finds files again by name when a stored path no
 * longer leads to them. A lookup tries the path itself, then joins its bare name to candidate
 * folders and returns the first match that exists, or an empty string. The user's folder list is
 * loaded anew whenever an image lookup gets past the stored path; nothing is cached here.
 */
#include "platform/image_path.h"

#include "platform/data_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace {

bool hasSeparator(const std::string& path)
{
    return path.find_first_of("/\\") != std::string::npos;
}

// name must have at least count characters, or the subtraction wraps and substr throws; the
// callers check the length first.
std::string lowerTail(const std::string& name, size_t count)
{
    std::string tail = name.substr(name.size() - count);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail;
}

// "GetAppDir/<folder>/" with the folder made when missing. Folder names may
// arrive in their Windows form ("\Mask\").
std::string appFolder(std::string folder)
{
    // Backslashes are turned first so that the loop below also strips a leading one: "\Mask\"
    // becomes "/Mask/" and then "Mask/".
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (!folder.empty() && folder.front() == '/')
        folder.erase(folder.begin());
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::string full = GetAppDir() + "/" + folder;
    std::error_code ignored;
    // A failure is not reported; the caller's existence test then simply finds no file.
    std::filesystem::create_directories(full, ignored);
    return full;
}

std::string withTrailingSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

struct ImageTypeEntry
{
    const char* extension;
    int type;
};

// Extensions must be in lower case, as they are compared with the result of lowerTail.
constexpr ImageTypeEntry kImageTypes[] = {
    {"avi", qm::kImageTypeAvi},      {"gif", qm::kImageTypeGif}, {"tga", qm::kImageTypeTga},
    {"bmp", qm::kImageTypeBmp},      {"jpg", qm::kImageTypeJpg}, {"png", qm::kImageTypePng},
    {"ico", qm::kImageTypeIco},      {"tif", qm::kImageTypeTif}, {"emf", qm::kImageTypeMetafile},
    {"wmf", qm::kImageTypeMetafile}, {"pcx", qm::kImageTypePcx}, {"psd", qm::kImageTypePsd},
};

} // namespace

namespace qm {

std::string fileNameOfPath(const std::string& path)
{
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool pathExists(const std::string& path)
{
    struct stat st = {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> LoadImageFolders()
{
    std::vector<std::string> folders;
    int ok = LoadDataObject(kImageFoldersObject, [&folders](Archive& ar) {
        size_t count = ar.readCount();
        for (size_t i = 0; i < count; ++i)
            folders.push_back(ar.readString());
    });
    // A load that fails midway may already have added some folders, so the partial list is
    // dropped.
    if (!ok)
        folders.clear();
    return folders;
}

int SaveImageFolders(const std::vector<std::string>& folders)
{
    // Writes the count and then the strings, the order LoadImageFolders reads them in.
    return SaveDataObject(kImageFoldersObject, [&folders](Archive& ar) {
        ar.writeCount(folders.size());
        for (const std::string& folder : folders)
            ar.writeString(folder);
    });
}

} // namespace qm

int ImageTypeFromExtension(const std::string& name)
{
    // Needs no dot, and must come before the three-letter test, which would find 'w' where it
    // expects the dot.
    if (name.size() >= 4 && lowerTail(name, 4) == "wbmp")
        return qm::kImageTypeWbmp;
    // The four-letter names the image door reads as well.
    if (name.size() >= 5 && name[name.size() - 5] == '.') {
        const std::string longExt = lowerTail(name, 4);
        if (longExt == "jpeg")
            return qm::kImageTypeJpg;
        if (longExt == "tiff")
            return qm::kImageTypeTif;
    }
    // For "photo.JPG" the dot is at index 5 of 9, and "jpg" gives type 4.
    if (name.size() <= 3 || name[name.size() - 4] != '.')
        return qm::kImageTypeUnknown;
    const std::string ext = lowerTail(name, 3);
    for (const ImageTypeEntry& entry : kImageTypes) {
        if (ext == entry.extension)
            return entry.type;
    }
    return qm::kImageTypeUnknown;
}

std::string ResolvePathInFolder(const std::string& path, const std::string& folder)
{
    // A bare name is not tried as it stands, since it would be looked up in the current directory.
    if (hasSeparator(path) && qm::pathExists(path))
        return path;
    const std::string name = qm::fileNameOfPath(path);
    if (name.empty())
        return std::string();
    std::string candidate = appFolder(folder) + name;
    return qm::pathExists(candidate) ? candidate : std::string();
}

std::string ResolveImagePath(const std::string& path)
{
    if (!hasSeparator(path))
        return std::string();
    if (qm::pathExists(path))
        return path;
    const std::string name = qm::fileNameOfPath(path);
    if (name.empty())
        return std::string();
    // List order decides when several folders hold a file of the same name; the program's own
    // image folder comes last.
    for (const std::string& folder : qm::LoadImageFolders()) {
        std::string candidate = withTrailingSlash(folder) + name;
        if (qm::pathExists(candidate))
            return candidate;
    }
    std::string candidate = appFolder(qm::kImageFolder) + name;
    return qm::pathExists(candidate) ? candidate : std::string();
}
