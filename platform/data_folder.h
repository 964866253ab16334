#pragma once
// The program folder, its "Data/" folder, and the two file forms kept there:
// length-prefixed byte blobs ("Data/<name>.dat") and objects stored by their
// own archive record.

#include "platform/archive.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The executable's folder, without a trailing '/'.
std::string GetAppDir();
// GetAppDir() + "/Data/" when that folder can be created and written, else
// $XDG_DATA_HOME/quillmarrow/Data/ (default ~/.local/share/...). Ends in '/'.
std::string GetDataDir();
// GetDataDir() + name + ".tga": the icons of buttons and menus.
std::string GetDataTgaPath(const std::string& name);

// 1 and the bytes when the blob file exists and reads whole; 0 otherwise
// (missing, unreadable, or a length field that is negative or runs past the file).
int ReadDataBlob(const std::string& name, std::vector<uint8_t>& bytes);
// 1 after writing; 0 after ShowLastError when the file cannot be created.
int WriteDataBlob(const std::string& name, const void* bytes, int length);

// Text blobs (the last folder a file dialog used, a remembered path): the
// text with its terminating zero. The read takes the text up to the first
// zero, at most the blob's length; "" when the blob is missing or empty.
std::string ReadTextBlob(const std::string& name);
int WriteTextBlob(const std::string& name, const std::string& text);

// Runs the serialise function over "Data/<name>.dat". Load: 1, or 0 when the
// file does not exist or its record is malformed. Save: 1, or 0 when the file
// cannot be created or written.
int LoadDataObject(const std::string& name, const std::function<void(qm::Archive&)>& serialize);
int SaveDataObject(const std::string& name, const std::function<void(qm::Archive&)>& serialize);

template <class T> int LoadDataObject(const std::string& name, T& object)
{
    return LoadDataObject(name, [&object](qm::Archive& ar) { object.Serialize(ar); });
}
template <class T> int SaveDataObject(const std::string& name, T& object)
{
    return SaveDataObject(name, [&object](qm::Archive& ar) { object.Serialize(ar); });
}

namespace qm {
// Tests point the program folder somewhere temporary; empty restores /proc/self/exe.
void SetAppDirOverride(const std::string& folder);
// The name as a file name inside the data folder: blob and placement names
// come from window captions and typed text, so '/', '\\' and ".." become '_'
// and "__" before they can reach outside the folder. Every blob and data
// object name goes through it.
std::string SafeDataFileName(const std::string& name);

// $HOME, else the user's home folder from the password database.
std::string homeFolder();
// $XDG_DATA_HOME/quillmarrow/ (default ~/.local/share/quillmarrow/): where the
// program keeps its files when its own folder cannot be written. Ends in '/'.
std::string userDataFolder();
// A settings file beside the executable ("RZV.ini"), or in userDataFolder()
// (created) when the program folder cannot be written. Absolute.
std::string settingsFilePath(const std::string& name);

// Last-used folders: a data blob holding the folder's text up to and
// including its last '/', with its terminating zero.
// The folder of a path (up to and including its last '/'; "" for a bare name).
std::string folderOfPath(const std::string& path);
// The folder kept in the blob (the text up to its first zero byte, at most
// the blob's length), else the user's home folder (ends in '/').
std::string storedFolder(const char* blobName);
// Keeps the folder of path in the blob.
void storeFolderOf(const char* blobName, const std::string& path);

// Whether new files can be made in a folder.
using FolderCheck = std::function<bool(const std::string& folder)>;
// Makes the folder when missing; true when this process may add files to it.
bool folderIsWritable(const std::string& folder);
// The data folder GetDataDir picks for a program folder, with the check that
// says whether appDir + "/Data/" can take files.
std::string dataDirFor(const std::string& appDir, const FolderCheck& writable);
} // namespace qm
