#pragma once
// How the process heap treats large blocks. Renders allocate and free
// buffers of several megabytes each time an object is drawn; by default the
// C library hands such blocks back to the system at once and every render
// faults their pages in again, which costs more than the drawing itself.

namespace qm {

// Blocks up to 32 MB come from the heap and freed memory stays there (up to
// 128 MB at the top) for the next render. Call once at start.
void keepLargeBlocksInHeap();

} // namespace qm
