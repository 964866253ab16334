#pragma once
// One canvas object kept in a data-folder file of its own.

#include <string>

class CGraphObject;

// Stores (load 0) or loads (load not 0) the object's record in the data
// folder's "<name>.dat", under format version 60 for the length of the call
// (restored however it ends). A file that cannot be opened shows "Open File
// error!" and leaves object and file alone; a damaged record is reported
// and leaves the object as it was. 1 on success, else 0.
int SerializeObjectDataFile(CGraphObject& object, const std::string& name, int load);
