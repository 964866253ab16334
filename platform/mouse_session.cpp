// The pure side of modal drags: feedback bounds and its GL drawing.
#include "platform/mouse_session.h"

#include "platform/gl_api.h"

#include <algorithm>

namespace qm {

Rect DragFeedback::bounds() const
{
    Rect r;
    bool first = true;
    for (const std::vector<Point>& line : polylines) {
        for (const Point& p : line) {
            if (first) {
                // The first point seeds the box, since growing from the default Rect would depend
                // on that Rect's own corners. Points (3,5) and (1,9) give left 1, top 5, right 4
                // and bottom 10.
                r = Rect{p.x, p.y, p.x + 1, p.y + 1};
                first = false;
                continue;
            }
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x + 1);
            r.bottom = std::max(r.bottom, p.y + 1);
        }
    }
    return r;
}

void DrawFeedbackGl(const DragFeedback& feedback)
{
    if (feedback.empty())
        return;
    GlApi& gl = CurrentGl();
    gl.disable(kGlTexture2D);
    gl.enable(kGlBlend);
    // The source must stay white here: each channel then becomes 1 minus what is there, so 0.25
    // turns into 0.75.
    gl.blendFunc(kGlOneMinusDstColor, kGlZero);
    gl.enable(kGlLineStipple);
    gl.lineStipple(1, kFeedbackStipple);
    gl.lineWidth(1.0f);
    gl.color4ub(255, 255, 255, 255);
    for (const std::vector<Point>& line : feedback.polylines) {
        if (line.empty())
            continue;
        // A strip of one vertex draws nothing, so a lone point goes out as a GL point.
        gl.begin(line.size() == 1 ? kGlPoints : kGlLineStrip);
        // Pixel centres, so that one-pixel lines cover whole pixels.
        for (const Point& p : line)
            gl.vertex2f(static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f);
        gl.end();
    }
    // Blending is left enabled and texturing disabled on return.
    gl.disable(kGlLineStipple);
    gl.blendFunc(kGlSrcAlpha, kGlOneMinusSrcAlpha);
}

} // namespace qm
