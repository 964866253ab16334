#pragma once
// A growable array of plain values with the growth rule our stored data and
// callers were written against: growing past the capacity reserves
// max(size + grow step, requested size), a grow step of 0 meaning size / 8
// clamped to 4 ... 1024. Elements created by growing are zero-filled.

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace qm {

template <typename T> class GrowableArray
{
    static_assert(std::is_trivially_copyable_v<T>, "elements are zero-filled and copied as bytes");

public:
    GrowableArray() = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_data.empty(); }
    T* GetData() { return m_data.data(); }
    const T* GetData() const { return m_data.data(); }

    T& operator[](int i) { return m_data[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return m_data[static_cast<size_t>(i)]; }
    T& GetAt(int i) { return (*this)[i]; }
    const T& GetAt(int i) const { return (*this)[i]; }
    T& ElementAt(int i) { return (*this)[i]; }
    void SetAt(int i, const T& v) { (*this)[i] = v; }

    void SetGrowBy(int growBy) { m_growBy = std::max(growBy, 0); }

    // New elements are zero-filled; shrinking keeps the capacity.
    void SetSize(int size)
    {
        size = std::max(size, 0);
        const size_t old = m_data.size();
        growTo(size);
        m_data.resize(static_cast<size_t>(size));
        if (m_data.size() > old)
            std::memset(static_cast<void*>(m_data.data() + old), 0, (m_data.size() - old) * sizeof(T));
    }
    // Index of the new element.
    int Add(const T& v)
    {
        growTo(GetSize() + 1);
        m_data.push_back(v);
        return GetSize() - 1;
    }
    void Append(const GrowableArray& other)
    {
        growTo(GetSize() + other.GetSize());
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
    }
    // Inserts count copies of v before index (index == size appends).
    void InsertAt(int index, const T& v, int count = 1)
    {
        if (count <= 0)
            return;
        index = std::clamp(index, 0, GetSize());
        growTo(GetSize() + count);
        m_data.insert(m_data.begin() + index, static_cast<size_t>(count), v);
    }
    // Removes up to count elements from index; indices outside the array remove nothing.
    void RemoveAt(int index, int count = 1)
    {
        if (index < 0 || index >= GetSize() || count <= 0)
            return;
        const int last = std::min(GetSize(), index + count);
        m_data.erase(m_data.begin() + index, m_data.begin() + last);
    }
    // Replaces the contents by a copy of other's.
    void Copy(const GrowableArray& other)
    {
        if (this == &other)
            return;
        m_data.clear();
        Append(other);
    }
    void RemoveAll() { m_data.clear(); }

    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }

private:
    void growTo(int size)
    {
        if (static_cast<size_t>(size) <= m_data.capacity())
            return;
        int step = m_growBy;
        if (step == 0)
            step = std::clamp(GetSize() / 8, 4, 1024);
        m_data.reserve(static_cast<size_t>(std::max(GetSize() + step, size)));
    }

    std::vector<T> m_data;
    int m_growBy = 0;
};

} // namespace qm
