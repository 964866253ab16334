// Preloaded into the program by scripts/star-edits-check: appends the
// wall-clock time (microseconds since the epoch) of every frame the canvas
// hands to the display, a buffer swap, as a line of the file that
// QM_SWAP_TIMES names. A script that notes when it pressed a key can then
// tell, from the program itself and without grabbing the screen, when the
// canvas showed its last frame for that input. Nothing is written without
// the variable.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

void noteFrame()
{
    static const int file = [] {
        const char* path = std::getenv("QM_SWAP_TIMES");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    if (file < 0)
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n",
                                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    // One write per line: a reader never sees half of one. A line lost is
    // a frame the script does not count; nothing to do about it here.
    if (n > 0)
        (void)!write(file, line, static_cast<size_t>(n));
}

template <typename Fn>
Fn next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

// The X11 canvas shows its frames through GLX...
void glXSwapBuffers(void* display, unsigned long drawable)
{
    using Swap = void (*)(void*, unsigned long);
    static const Swap swap = next<Swap>("glXSwapBuffers");
    if (swap)
        swap(display, drawable);
    noteFrame();
}

// ...and through EGL where the toolkit chose it.
unsigned int eglSwapBuffers(void* display, void* surface)
{
    using Swap = unsigned int (*)(void*, void*);
    static const Swap swap = next<Swap>("eglSwapBuffers");
    const unsigned int shown = swap ? swap(display, surface) : 0;
    noteFrame();
    return shown;
}
}
