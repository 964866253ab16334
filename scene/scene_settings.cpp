#include "scene/scene_settings.h"

#include "platform/archive.h"
#include "scene/scene_ids.h"

namespace {

class BlobWriter
{
public:
    explicit BlobWriter(uint8_t* out) : m_out(out) {}
    void put(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            *m_out++ = static_cast<uint8_t>(v >> (8 * i));
    }
    void put(int32_t v) { put(static_cast<uint32_t>(v)); }

private:
    uint8_t* m_out;
};

class BlobReader
{
public:
    explicit BlobReader(const uint8_t* in) : m_in(in) {}
    void get(uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(*m_in++) << (8 * i);
    }
    void get(int32_t& v)
    {
        uint32_t u = 0;
        get(u);
        v = static_cast<int32_t>(u);
    }

private:
    const uint8_t* m_in;
};

} // namespace

std::array<uint8_t, 32> CSystemSet::ToBlob() const
{
    std::array<uint8_t, 32> out{};
    BlobWriter w(out.data());
    w.put(m_gridSize);
    w.put(m_featherWidth);
    w.put(m_showGrid);
    w.put(m_independentRenderDevice);
    w.put(m_reserved);
    w.put(m_pathLineColor);
    w.put(m_pathSelectedColor);
    w.put(m_undoSteps);
    return out;
}

int CSystemSet::FromBlob(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != static_cast<size_t>(qm::kSystemSetBytes))
        return 0;
    BlobReader r(bytes.data());
    r.get(m_gridSize);
    r.get(m_featherWidth);
    r.get(m_showGrid);
    r.get(m_independentRenderDevice);
    r.get(m_reserved);
    r.get(m_pathLineColor);
    r.get(m_pathSelectedColor);
    r.get(m_undoSteps);
    return 1;
}

std::array<uint8_t, 28> CProjectSet::ToBlob() const
{
    std::array<uint8_t, 28> out{};
    BlobWriter w(out.data());
    w.put(m_canvasWidth);
    w.put(m_canvasHeight);
    w.put(m_outputWidth);
    w.put(m_outputHeight);
    w.put(m_backgroundColor);
    w.put(m_reserved);
    w.put(m_smoothTextures);
    return out;
}

int CProjectSet::FromBlob(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != static_cast<size_t>(qm::kProjectSetBytes))
        return 0;
    BlobReader r(bytes.data());
    r.get(m_canvasWidth);
    r.get(m_canvasHeight);
    r.get(m_outputWidth);
    r.get(m_outputHeight);
    r.get(m_backgroundColor);
    r.get(m_reserved);
    r.get(m_smoothTextures);
    return 1;
}

void CProjectSet::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(m_canvasWidth);
        ar.writeInt32(m_canvasHeight);
        ar.writeUInt32(m_backgroundColor);
        ar.writeInt32(m_reserved);
        ar.writeInt32(m_smoothTextures);
        ar.writeInt32(m_outputWidth);
        ar.writeInt32(m_outputHeight);
        return;
    }
    CProjectSet s;
    s.m_canvasWidth = ar.readInt32();
    s.m_canvasHeight = ar.readInt32();
    s.m_backgroundColor = ar.readUInt32();
    s.m_reserved = ar.readInt32();
    s.m_smoothTextures = ar.readInt32();
    s.m_outputWidth = ar.readInt32();
    s.m_outputHeight = ar.readInt32();
    *this = s;
}
