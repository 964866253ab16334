#pragma once
// A box of a block (rows of width elements) out to packed rows and back: the
// part of a mask or pixel buffer that is not 0, kept apart from the rest.
// Large boxes go in bands of rows on the row workers, so that a copy into
// fresh memory faults its pages in on several cores at once.

#include "platform/int_geometry.h"
#include "platform/parallel_rows.h"

#include <cstddef>
#include <cstring>

namespace qm {

template <class T> void copyBox(const T* block, int width, const Rect& box, T* packed)
{
    const size_t w = static_cast<size_t>(box.width());
    parallelRows(box.height(), rowThreadCount(static_cast<long>(w) * box.height()), [&](int begin, int end) {
        for (int y = box.top + begin; y < box.top + end; ++y)
            std::memcpy(packed + static_cast<size_t>(y - box.top) * w,
                        block + static_cast<size_t>(y) * width + box.left, w * sizeof(T));
    });
}

template <class T> void pasteBox(const T* packed, const Rect& box, T* block, int width)
{
    const size_t w = static_cast<size_t>(box.width());
    parallelRows(box.height(), rowThreadCount(static_cast<long>(w) * box.height()), [&](int begin, int end) {
        for (int y = box.top + begin; y < box.top + end; ++y)
            std::memcpy(block + static_cast<size_t>(y) * width + box.left,
                        packed + static_cast<size_t>(y - box.top) * w, w * sizeof(T));
    });
}

} // namespace qm
