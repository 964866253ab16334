#pragma once
// A texture file changed on disk while the program runs (the file watcher's
// "FileWatchNotify"): the objects whose decorations use it are rendered
// again, every window showing the picture hears code 1, and the picture
// counts as modified, whether or not an object used the file.
//
// Pure: the main window calls it with the path the watcher reported.

#include <string>

class CScene;

namespace qm {

// The number of objects marked for rendering again.
int OnTextureFileChanged(CScene& scene, const std::string& path);

} // namespace qm
