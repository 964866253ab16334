/*
 * Builds a scene without a window and fills it with plain blocks of fixed pixels, so that tests
 * can check lists, undo and records. Objects enter through TestScene, which refreshes them before
 * the scene takes ownership. The test factory recreates them by kind when records are read back.
 * The scene's state can be taken as bytes, to compare it before and after a step.
 */
#include "tests/support/scene_fixture.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "scene/objects/compound_object.h"
#include "scene/objects/object_ids.h"

namespace qm::test {

FixedPixelsObject::FixedPixelsObject(int width, int height, uint32_t color)
    : m_width(width), m_height(height), m_color(color)
{
    m_kind = kKind;
    m_outline = std::make_unique<CCompoundShape>();
    CPathFrame square;
    // The halving is done in integers, as in Render, so that outline and pixels cover the same
    // square. A width of 5 runs from -2 to 3 in both.
    const float l = static_cast<float>(-width / 2);
    const float t = static_cast<float>(-height / 2);
    square.AddNode(l, t, nullptr);
    square.AddNode(l + static_cast<float>(width), t, nullptr);
    square.AddNode(l + static_cast<float>(width), t + static_cast<float>(height), nullptr);
    square.AddNode(l, t + static_cast<float>(height), nullptr);
    square.SetClosed(1);
    m_outline->AddPath(square, 1);
}

std::unique_ptr<CGraphObject> FixedPixelsObject::Clone() const
{
    return std::make_unique<FixedPixelsObject>(*this);
}

int FixedPixelsObject::Render(const RenderContext&, std::unique_ptr<CPixelBuffer>& rendered)
{
    // The far edges are the near edge plus the full size, which keeps odd sizes whole; halving
    // both ways would make a width of 5 only 4.
    const Rect r{-m_width / 2, -m_height / 2, -m_width / 2 + m_width, -m_height / 2 + m_height};
    rendered = std::make_unique<CPixelBuffer>(r);
    rendered->Fill(m_color);
    return 1;
}

int FixedPixelsObject::Refresh()
{
    GetTreeItem();
    markChanged();
    return 1;
}

// Both branches must keep the same order: width, height, colour, then the shared record. Reading
// goes through locals, so the three members change only once the shared record has been read.
void FixedPixelsObject::Serialize(Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(m_width);
        ar.writeInt32(m_height);
        ar.writeUInt32(m_color);
        CGraphObject::Serialize(ar);
        return;
    }
    const int32_t w = ar.readInt32();
    const int32_t h = ar.readInt32();
    const uint32_t c = ar.readUInt32();
    CGraphObject::Serialize(ar);
    m_width = w;
    m_height = h;
    m_color = c;
}

// Compound objects are handed the address of the factory, so it is static and outlives them. A
// "Fixed" object starts at its default 10x10 and gets its real size from Serialize.
std::unique_ptr<CGraphObject> CreateTestObject(const std::string& kind)
{
    // Groups read their members with this factory too, so that "Fixed"
    // members come back from records.
    static const ObjectFactory testFactory(&CreateTestObject);
    if (kind == FixedPixelsObject::kKind)
        return std::make_unique<FixedPixelsObject>();
    if (kind == kKindCompound)
        return std::make_unique<CCompoundObject>(&testFactory);
    return CreateObjectByKind(kind);
}

TestScene::TestScene()
{
    SceneServices services;
    // The callback holds this fixture's address, which is one reason the fixture cannot be copied.
    services.setDocumentModified = [this](int flag) {
        ++m_documentCalls;
        m_documentFlag = flag;
    };
    m_scene = std::make_unique<CScene>(std::move(services));
    m_scene->SetObjectFactory(&CreateTestObject);
    CommandManagerOf(*m_scene);
}

TestScene::~TestScene()
{
    // The scene saves its settings into the fixture's folder before the
    // program folder goes back.
    m_scene.reset();
}

FixedPixelsObject* TestScene::addFixed(float x, float y, int width, int height, uint32_t color)
{
    auto object = std::make_unique<FixedPixelsObject>(width, height, color);
    object->m_transform.m_position = CPointF(x, y);
    return static_cast<FixedPixelsObject*>(add(std::move(object)));
}

// The pointer is taken before the move empties the unique_ptr. The scene owns the object
// afterwards, so callers must not delete it.
CGraphObject* TestScene::add(std::unique_ptr<CGraphObject> object)
{
    CGraphObject* raw = object.get();
    raw->Refresh();
    m_scene->AddObject(std::move(object));
    return raw;
}

std::vector<std::string> TestScene::kinds() const
{
    std::vector<std::string> out;
    for (int i = 0; i < m_scene->GetObjectCount(); ++i)
        out.push_back(m_scene->GetObjectAt(i)->m_kind);
    return out;
}

std::vector<uint8_t> TestScene::bytes() const
{
    MemoryStream stream;
    {
        // The inner scope ends the archive's life before the bytes are taken from the stream it
        // writes to.
        Archive ar(stream, Archive::Mode::Store);
        CProjectSet settings = m_scene->GetProjectSet();
        settings.Serialize(ar);
        ar.writeInt32(m_scene->GetObjectCount());
        for (int i = 0; i < m_scene->GetObjectCount(); ++i) {
            CGraphObject* o = m_scene->GetObjectAt(i);
            ar.writeString(o->m_kind);
            o->Serialize(ar);
        }
        ar.flush();
    }
    return stream.takeBytes();
}

void selectCanvasRect(CScene& scene, float l, float t, float r, float b)
{
    // The corners go round the edge in turn; swapping two neighbours would make the ring cross
    // itself.
    CPointFArray ring;
    for (const CPointF& c : {CPointF(l, t), CPointF(r, t), CPointF(r, b), CPointF(l, b)})
        ring.Add(c);
    scene.GetSelectionArea().SetFromPathArray({ring});
    scene.GetSelectionArea().Rebuild(0);
}

std::vector<uint8_t> recordBytes(const CGraphObject& object)
{
    return ObjectRecordBytes(object);
}

// The sink holds this object's address, so the destructor has to replace it. It sets an empty
// sink, not the one that was there before.
ReportCapture::ReportCapture()
{
    SetErrorSink([this](const std::string& message) { m_reports.push_back(message); });
}

ReportCapture::~ReportCapture()
{
    SetErrorSink({});
}

} // namespace qm::test
