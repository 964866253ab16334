#pragma once
// Image type numbers by file name, and the lookups that find texture and
// image files that have moved since a record stored their path. Stored paths
// may come from Windows: the file name is the text after the last '/' or '\'.

#include <string>
#include <vector>

namespace qm {

// Folders beside the executable that hold the program's own textures.
inline constexpr const char* kMaterialFolder = "Material/";
inline constexpr const char* kMaskFolder = "Mask/";
inline constexpr const char* kBrushTextureFolder = "BrushTexture/";
inline constexpr const char* kPatternFolder = "Pattern/";
inline constexpr const char* kImageFolder = "Image/";
inline constexpr const char* kWipeFolder = "Wipe/";

// Data object holding the user's extra image folders (a counted list of
// strings), set in the system setup dialog. The name is spelt as the files
// already written carry it.
inline constexpr const char* kImageFoldersObject = "IAMGE_PATH";

// Image type numbers of ImageTypeFromExtension.
constexpr int kImageTypeUnknown = -1;
constexpr int kImageTypeAvi = 0;
constexpr int kImageTypeGif = 1;
constexpr int kImageTypeTga = 2;
constexpr int kImageTypeBmp = 3;
constexpr int kImageTypeJpg = 4;
constexpr int kImageTypePcx = 5;
constexpr int kImageTypeIco = 6;
constexpr int kImageTypeMetafile = 7; // EMF and WMF
constexpr int kImageTypePng = 8;
constexpr int kImageTypeTif = 9;
constexpr int kImageTypeWbmp = 10;
constexpr int kImageTypePsd = 11;

// The text after the last '/' or '\' (the whole path when it has neither).
std::string fileNameOfPath(const std::string& path);
// True when the path names a file or folder that exists.
bool pathExists(const std::string& path);

// The folders of kImageFoldersObject in list order; empty when the object is
// missing or unreadable.
std::vector<std::string> LoadImageFolders();
// 1 when written, 0 otherwise.
int SaveImageFolders(const std::vector<std::string>& folders);

} // namespace qm

// Image type number of a file name by its three-letter extension (any letter
// case), 10 for names ending in "wbmp", the JPEG and TIFF numbers for ".jpeg"
// and ".tiff", kImageTypeUnknown otherwise.
int ImageTypeFromExtension(const std::string& name);

// The path when the file exists and the path names a folder; otherwise the
// file of the same name in the given folder beside the executable (created
// when missing), or "" when that does not exist either. The folder is given as
// "Mask/" (a Windows form such as "\Mask\" is accepted).
std::string ResolvePathInFolder(const std::string& path, const std::string& folder);

// The path when the file exists and the path names a folder; "" for a bare
// file name. Otherwise the first existing file of the same name in the folders
// of kImageFoldersObject, then in "Image/" beside the executable (created when
// missing); "" when none exists.
std::string ResolveImagePath(const std::string& path);
