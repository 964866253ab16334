#pragma once
// A scene for tests: no window, a data folder of its own, the undo manager
// installed, and a plain object kind with fixed pixels ("Fixed") that the
// scene's factory builds beside the program's kinds, so that list, undo and
// hit-test tests need no outline rendering. scene_fixture_gl.h adds a
// headless canvas with a real renderer.

#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"

#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm::test {

// A block of one colour, width x height, centred on the object's origin
// (left -width/2, top -height/2). Its record is width, height, colour and
// then the shared record.
class FixedPixelsObject : public CGraphObject
{
public:
    static constexpr const char* kKind = "Fixed";

    explicit FixedPixelsObject(int width = 10, int height = 10, uint32_t color = 0xFF808080u);
    FixedPixelsObject(const FixedPixelsObject&) = default;

    std::unique_ptr<CGraphObject> Clone() const override;
    int Render(const RenderContext& ctx, std::unique_ptr<CPixelBuffer>& rendered) override;
    int Refresh() override;
    void Serialize(Archive& ar) override;

    int32_t m_width;
    int32_t m_height;
    uint32_t m_color;
};

// The program's kinds plus "Fixed".
std::unique_ptr<CGraphObject> CreateTestObject(const std::string& kind);

class TestScene
{
public:
    // A fresh data folder (the program folder points at a temporary one for
    // the fixture's life), the test factory, the undo manager with the
    // default five steps, and the document's modified flag counted.
    TestScene();
    ~TestScene();
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    CScene& scene() { return *m_scene; }
    CComandmanger& undo() { return CommandManagerOf(*m_scene); }
    const std::string& folder() const { return m_dir.path(); }

    // Appends a fixed object at (x, y), refreshed like a loaded object.
    FixedPixelsObject* addFixed(float x, float y, int width = 10, int height = 10, uint32_t color = 0xFF808080u);
    // Appends a refreshed object and returns it.
    CGraphObject* add(std::unique_ptr<CGraphObject> object);
    // The kinds of the objects in list order.
    std::vector<std::string> kinds() const;
    // Project settings, the object count and each object's kind and record,
    // as a project file's body holds them: what "the scene is the same"
    // means byte for byte.
    std::vector<uint8_t> bytes() const;

    // How often the scene passed its modified flag to the document, and
    // the last flag passed.
    int m_documentCalls = 0;
    int m_documentFlag = -1;

private:
    TempDir m_dir;
    AppDirScope m_appDir{m_dir.path()};
    std::unique_ptr<CScene> m_scene;
};

// A rectangle of canvas pixels as the scene's selection area, its mask made.
void selectCanvasRect(CScene& scene, float l, float t, float r, float b);

// Both halves of a stored record.
std::vector<uint8_t> recordBytes(const CGraphObject& object);

// The error reports (message boxes) made while it lives.
class ReportCapture
{
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    std::vector<std::string> m_reports;
};

} // namespace qm::test
