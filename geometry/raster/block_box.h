#pragma once
// A box of a block (rows of width elements) out to packed rows and back: the
// part of a mask or pixel buffer that is not 0, kept apart from the rest.
// Large boxes go in bands of rows on the row workers, so that a copy into
// fresh memory faults its pages in on several cores at once.

#include "platform/int_geometry.h"
#include "platform/parallel_bytes.h"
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

// pasteBox into a block of height rows whose every other element becomes 0:
// each element is written once, where clearing the whole block first and
// pasting after wrote the box twice (a large object's stacked pixels are
// tens of megabytes, most of them in the box).
template <class T> void pasteBoxOnZeros(const T* packed, const Rect& box, T* block, int width, int height)
{
    const size_t stride = static_cast<size_t>(width);
    const auto zero = [](T* at, size_t count) { fillBytes(reinterpret_cast<uint8_t*>(at), 0, count * sizeof(T)); };
    if (box.isEmpty()) {
        zero(block, stride * static_cast<size_t>(height));
        return;
    }
    zero(block, stride * static_cast<size_t>(box.top));
    zero(block + stride * static_cast<size_t>(box.bottom), stride * static_cast<size_t>(height - box.bottom));
    const size_t w = static_cast<size_t>(box.width());
    parallelRows(box.height(), rowThreadCount(static_cast<long>(width) * box.height()), [&](int begin, int end) {
        for (int y = box.top + begin; y < box.top + end; ++y) {
            T* row = block + static_cast<size_t>(y) * stride;
            std::memset(row, 0, static_cast<size_t>(box.left) * sizeof(T));
            std::memcpy(row + box.left, packed + static_cast<size_t>(y - box.top) * w, w * sizeof(T));
            std::memset(row + box.right, 0, static_cast<size_t>(width - box.right) * sizeof(T));
        }
    });
}

} // namespace qm
