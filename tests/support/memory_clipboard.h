#pragma once
// The clipboard as the system keeps it, in memory: one private record or one
// bitmap, and a busy flag that makes it refuse to open.

#include "scene/clipboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace qm::test {

class MemoryClipboard : public qm::Clipboard
{
public:
    bool Open() override
    {
        if (busy || open)
            return false;
        open = true;
        return true;
    }
    void Close() override { open = false; }
    bool HasPrivateData() override { return data.has_value(); }
    bool GetPrivateData(std::vector<uint8_t>& bytes) override
    {
        EXPECT_TRUE(open);
        if (!data)
            return false;
        bytes = *data;
        return true;
    }
    bool SetPrivateData(const std::vector<uint8_t>& bytes) override
    {
        EXPECT_TRUE(open);
        bitmap.reset();
        data = bytes;
        return true;
    }
    bool HasBitmap() override { return bitmap.has_value(); }
    bool GetBitmap(qm::ClipboardBitmap& out) override
    {
        if (!bitmap)
            return false;
        out = *bitmap;
        return true;
    }
    bool SetBitmap(const qm::ClipboardBitmap& in) override
    {
        EXPECT_TRUE(open);
        data.reset();
        bitmap = in;
        return true;
    }

    bool busy = false;
    bool open = false;
    std::optional<std::vector<uint8_t>> data;
    std::optional<qm::ClipboardBitmap> bitmap;
};

} // namespace qm::test
