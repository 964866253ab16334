#pragma once
// Numbers and texts of the favourite-style library.

namespace qm {

// The library file in the data folder.
inline constexpr const char* kFavouriteStyleFile = "Favorate.Sys";
constexpr int kFavouriteTemplate = 1181;
constexpr int kFavouriteWidthDu = 122;
constexpr int kFavouriteHeightDu = 133;
constexpr int kFavouriteGridId = 1180;
constexpr int kFavouriteThumbnailSide = 70;
constexpr int kFavouriteColumns = 6;
// The favourites menu (menu 151).
constexpr int kFavouriteMenu = 151;
constexpr int kFavouriteAdd = 32770;
constexpr int kFavouriteRemove = 32769;
constexpr int kFavouriteReplace = 32768;
inline constexpr const char* kFavouriteAddText = "Add";
inline constexpr const char* kFavouriteRemoveText = "Remove";
inline constexpr const char* kFavouriteReplaceText = "Replace";
inline constexpr const char* kNoVectorObjectText = "There is not Selected Vector Object!";
// The thumbnail's letter and face.
inline constexpr const char* kFavouriteThumbnailText = "T";
inline constexpr const char* kFavouriteThumbnailFace = "Arial";
constexpr int kFavouriteThumbnailFontSize = 70;
// Told when rendering a thumbnail fails.
inline constexpr const char* kThumbnailRenderFailed = "Doder2A.CreateTex";
// Lists keep at least this many entries: removal is refused at or below it.
constexpr int kFavouriteKeepAtLeast = 2;

} // namespace qm
