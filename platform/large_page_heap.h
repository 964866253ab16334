#pragma once
// The C library's heap asks the system for large pages (2 MB) only when its
// tunable says so at the process's start, and no call can say it later. On a
// virtual machine each small page faulted in costs microseconds: a render of
// a large decorated object touched some hundreds of megabytes of fresh
// buffers (its own, and the GL driver's for the texture), and half of the
// edit's time went to faulting them in. Large pages fault 512 times fewer.

namespace qm {

// Called first in main(): where the system hands out large pages only to
// memory that asks for them, and the heap was not told to ask, starts this
// program again in the same process with the tunable added (argv is passed
// on as it is). In the restarted process, puts the environment back as it
// was, so that programs started from this one do not inherit the tunable.
// Does nothing under a memory tool loaded ahead of the program (it replaces
// the heap) or in a sanitizer build, and goes on as it is if the restart
// fails.
void restartWithLargePageHeap(char** argv);

// True where the restart changes anything: the system hands out large pages
// only to memory that asks, and the heap is the C library's (not a
// sanitizer's).
bool largePageHeapHelps();

} // namespace qm
