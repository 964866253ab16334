#pragma once
// A picture of decorated ellipses and stars for the object list's demo and
// benchmark, rendered on the CPU so the rows show thumbnails without a
// canvas window.

class CScene;

namespace qm::bench {

// Appends count objects (ellipses, pies and stars in turn), each rendered
// into the scene's views.
void fillDemoScene(CScene& scene, int count);

} // namespace qm::bench
