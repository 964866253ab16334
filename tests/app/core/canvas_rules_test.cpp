// The canvas window's decisions without a window: the double click's tool
// choice, where a pen press goes, the object menu's states and the view size.
#include "app/core/app_ids.h"
#include "app/core/canvas_rules.h"
#include "app/core/main_menu.h"
#include "platform/tablet_input.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Each row fills a fresh state, so no earlier double click matters and the way there and the way
// back are separate rows. "Text" on 315/315 expects 331; the next row starts from 319/331 and
// expects 315.
TEST(CanvasRules, DoubleClickChoosesTheToolForTheKind)
{
    struct Case
    {
        const char* kind;
        int entry;
        // The entry and the sub tool can differ, as in 319/331 and 611/328, so a row gives both.
        int sub;
        bool shift;
        // A handled click can still choose no tool: "Painter" on 319/331 expects true with select
        // 0, while the rows that leave the click to the tool expect false with the same 0. Only
        // this flag tells the two apart.
        bool handled;
        int select;
        // The two "Curver" rows alone expect something other than -1: 1 together with tool 311,
        // and 0 on the way back to 315. As 0 is a real request to leave edit mode, "no change"
        // needs a value of its own.
        int editMode;
    };
    const Case cases[] = {
        // Text: arrow -> text-arrange -> arrow.
        {"Text", 315, 315, false, true, 331, -1},
        {"Text", 319, 331, false, true, 315, -1},
        {"Figure Text", 315, 315, false, true, 332, -1},
        {"Figure Text", 319, 332, false, true, 315, -1},
        // Curves: the curve tool in edit mode, and back.
        {"Curver", 315, 315, false, true, 311, 1},
        {"Curver", 311, 311, false, true, 315, 0},
        // Paint objects get the brush from the arrow tool only.
        {"Painter", 315, 315, false, true, 322, -1},
        {"Painter", 319, 331, false, true, 0, -1},
        {"Elipse", 315, 315, false, true, 0, -1},
        // Shift: the object mask tool, and back to the arrow.
        {"Elipse", 315, 315, true, true, 611, -1},
        {"Elipse", 611, 611, true, true, 315, -1},
        // Tools that keep the double click for themselves.
        {"Text", 317, 317, false, false, 0, -1},
        {"Text", 323, 323, false, false, 0, -1},
        {"Text", 334, 334, false, false, 0, -1},
        {"Text", 3163, 3163, false, false, 0, -1},
        {"Text", 3165, 3165, false, false, 0, -1},
        {"Text", 3166, 3166, false, false, 0, -1},
        {"Text", 611, 328, false, false, 0, -1},
    };
    for (const Case& c : cases) {
        qm::DoubleClickState s;
        s.hasSelection = true;
        s.kind = c.kind;
        s.entryId = c.entry;
        s.subToolId = c.sub;
        s.shift = c.shift;
        const qm::DoubleClickChoice choice = qm::ChooseDoubleClickTool(s);
        EXPECT_EQ(choice.handled, c.handled) << c.kind << " on " << c.entry << "/" << c.sub;
        EXPECT_EQ(choice.selectId, c.select) << c.kind << " on " << c.entry << "/" << c.sub;
        EXPECT_EQ(choice.curveEditMode, c.editMode) << c.kind << " on " << c.entry << "/" << c.sub;
    }
    // Only the tool id is set, so this rests on the struct starting out with no selection. Every
    // row above on 315 is handled, which means the refusal here cannot come from the tool.
    qm::DoubleClickState none;
    none.entryId = 315;
    EXPECT_FALSE(qm::ChooseDoubleClickTool(none).handled) << "nothing selected";
}

TEST(CanvasRules, APenPressGoesToTheToolItsEndOrButtonNames)
{
    using qm::PenButton;
    using qm::PenDevice;
    constexpr int pen = qm::kTabletCursorPen;
    constexpr int eraser = qm::kTabletCursorEraser;
    constexpr int barrel = qm::kTabletBarrelButtons;
    struct Case
    {
        const char* name;
        PenButton button;
        int cursor;
        int buttons;
        qm::PenRoute route;
    };
    // The mouse button weighs before the cursor end. With the eraser end down and the barrel held,
    // a Left press expects the eraser, while a Middle press with the same cursor and buttons
    // expects the barrel's pan tool. Swapping the order of those checks would break one of the two
    // rows.
    const Case cases[] = {
        {"tip", PenButton::Left, pen, 0, {true, PenDevice::PenTip, 0, false, false}},
        {"eraser end", PenButton::Left, eraser, 0, {true, PenDevice::Eraser, qm::kToolErease, true, true}},
        {"eraser end with the barrel held", PenButton::Left, eraser, barrel,
         {true, PenDevice::Eraser, qm::kToolErease, true, true}},
        {"barrel button", PenButton::Left, pen, barrel, {true, PenDevice::BarrelButton, qm::kToolPan, true, false}},
        {"middle press of the barrel", PenButton::Middle, eraser, barrel,
         {true, PenDevice::BarrelButton, qm::kToolPan, true, false}},
        {"middle press without the barrel", PenButton::Middle, pen, 0, {}},
    };
    for (const Case& c : cases) {
        const qm::PenRoute r = qm::RoutePenPress(c.button, c.cursor, c.buttons);
        EXPECT_EQ(r.handled, c.route.handled) << c.name;
        // For a press that is not handled only the flag is compared; the row's {} says nothing
        // about the device or tool, so those fields are free to hold anything.
        if (!r.handled)
            continue;
        EXPECT_EQ(r.device, c.route.device) << c.name;
        EXPECT_EQ(r.toolId, c.route.toolId) << c.name;
        EXPECT_EQ(r.alternate, c.route.alternate) << c.name;
        EXPECT_EQ(r.setCursor, c.route.setCursor) << c.name;
    }
}

TEST(CanvasRules, ObjectMenuItemsAndTheirStates)
{
    int items = 0;
    // Separators carry command 0 and are not counted: the list holds 21 rows, 4 of them
    // separators, which leaves the 17 items.
    for (const qm::ContextMenuItem& item : qm::ObjectContextMenu())
        if (item.command)
            ++items;
    EXPECT_EQ(items, 17);
    EXPECT_STREQ(qm::ObjectContextMenu().back().text, "Send Object  to Back");

    qm::ContextMenuState text{true, "Text", true};
    EXPECT_TRUE(qm::IsContextItemEnabled(qm::kCmdConvertTextToFigureText, text));
    EXPECT_FALSE(qm::IsContextItemEnabled(qm::kCmdTrimPainterObject, text));
    EXPECT_FALSE(qm::IsContextItemEnabled(qm::kCmdCopyAsBitmap, text));
    EXPECT_TRUE(qm::IsContextItemEnabled(qm::kCmdConvertToPaintObject, text));
    qm::ContextMenuState painter{true, "Painter", false};
    EXPECT_TRUE(qm::IsContextItemEnabled(qm::kCmdCopyAsBitmap, painter));
    EXPECT_TRUE(qm::IsContextItemEnabled(qm::kCmdTrimPainterObject, painter));
    EXPECT_FALSE(qm::IsContextItemEnabled(qm::kCmdConvertToPaintObject, painter));
    EXPECT_FALSE(qm::IsContextItemEnabled(qm::kCmdConvertTextToFigureText, painter));
    // Only this field changes between the two checks. Copy as Bitmap was enabled for the same
    // painter object above, so its refusal now comes from the empty selection area alone.
    painter.selectionAreaEmpty = true;
    EXPECT_FALSE(qm::IsContextItemEnabled(qm::kCmdCopyAsBitmap, painter));
}

TEST(CanvasRules, TheObjectMenuAndTheListToolbarReadAsTheProgramShowsThem)
{
    // The object menu takes the menu bar's rows where they read the same;
    // every text stays the one the program shows.
    const std::vector<std::pair<int, std::string>> menu = {
        {qm::kCmdAlignLeft, "&Align Left\tCtrl+L"},
        {qm::kCmdAlignRight, "&Align Right\tCtrl+R"},
        {qm::kCmdAlignTop, "&Align top\tCtrl+P"},
        {qm::kCmdAlignBottom, "&Align bottom\tCtrl+M"},
        {qm::kCmdAlignCenter, "&Align Center"},
        {0, ""},
        {qm::kCmdEditCut, "Cu&t\t Ctrl+X"},
        {qm::kCmdEditCopy, "&Copy\t Ctrl+C"},
        {qm::kCmdCopyAsBitmap, "&Copy as Bitmap to Clipbord\t Shift+C"},
        {qm::kCmdTrimPainterObject, "&Trim Painter Object"},
        {0, ""},
        {qm::kCmdDelete, "Delete \tDelete"},
        {qm::kCmdDeleteGraphicObject, "Delete Graphic \tCtrl + Delete"},
        {0, ""},
        {qm::kCmdConvertTextToFigureText, "Convert Text Object to Figure Text Object"},
        {qm::kCmdConvertToPaintObject, "Convert Object to Paint Object        F10"},
        {0, ""},
        {qm::kCmdBringForward, "Bring Object Forward"},
        {qm::kCmdSendBackward, "Send Object Backward"},
        {qm::kCmdBringToFront, "Bring Object  to Front"},
        {qm::kCmdSendToBack, "Send Object  to Back"},
    };
    // The texts are copied into std::string so that the comparison reads characters, not pointers.
    // A separator must therefore hold an empty text, never null. Comparing whole vectors also pins
    // the order and the number of rows.
    std::vector<std::pair<int, std::string>> shown;
    for (const qm::ContextMenuItem& item : qm::ObjectContextMenu())
        shown.emplace_back(item.command, item.text);
    EXPECT_EQ(shown, menu);

    // The "Object List" toolbar's tooltips come from the same table.
    const std::pair<int, const char*> hints[] = {
        {qm::kCmdDelete, "Delete the selected objects"},
        {qm::kCmdNewEmptyPaintObject, "Create an empty paint object"},
        {qm::kCmdConvertToPaintObject, "Convert the selected object to a paint object"},
        {qm::kCmdConvertTextToFigureText, "Convert the selected text object to figure text"},
        {qm::kCmdBringToFront, "Bring the selected object to the front"},
        {qm::kCmdSendToBack, "Send the selected object to the back"},
        {qm::kCmdGroup, "Group the selected objects"},
        {qm::kCmdUngroup, "Ungroup the selected group"},
        {qm::kCmdEditCopy, ""},
    };
    // EXPECT_STREQ tells null from an empty string, so a command without a hint, such as
    // kCmdEditCopy here, must give "".
    for (const auto& [id, hint] : hints)
        EXPECT_STREQ(qm::commandHint(id), hint) << id;
}

TEST(CanvasRules, ViewSizeIsClampedToTheGlViewportNotTo1024By768)
{
    int w = 2000;
    int h = 1500;
    qm::ClampViewSize(w, h, 16384, 16384);
    EXPECT_EQ(w, 2000);
    EXPECT_EQ(h, 1500);
    // The sizes are changed in place, so this call starts from the 2000 x 1500 that the first one
    // left alone.
    qm::ClampViewSize(w, h, 1024, 768);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // Each side is raised to the minimum by itself: 20 x 50 becomes 100 x 100, so the proportions
    // are not kept.
    w = 20;
    h = 50;
    qm::ClampViewSize(w, h, 16384, 16384);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
}

TEST(CanvasRules, ANewPictureIsCentredAndFitsTheWindow)
{
    struct Case
    {
        int cw, ch, w, h;
        float zoom;
    };
    // The zoom is the smaller of the two side ratios times 0.95, and at most 1. For 4000 x 3000 in
    // 1000 x 800 the width decides: 0.25 * 0.95 = 0.2375. For 640 x 2000 the height does: 0.4 *
    // 0.95 = 0.38. The 256 x 256 picture would fit enlarged but stays at 1.
    for (const Case& c :
         {Case{256, 256, 1000, 800, 1.0f}, Case{4000, 3000, 1000, 800, 0.2375f}, Case{640, 2000, 1000, 800, 0.38f}}) {
        const qm::CanvasFit fit = qm::FitCanvasInView(c.cw, c.ch, c.w, c.h);
        EXPECT_FLOAT_EQ(fit.zoom, c.zoom) << c.cw << "x" << c.ch;
        // The canvas middle lands on the client middle, its corners inside.
        const auto toWindow = [&](float x, float y) {
            // A point is scaled about the centre and then moved by the pan. The checks see centre
            // and pan only through this sum, so either may change as long as the other makes up
            // for it.
            return std::pair{(x - fit.centreX) * fit.zoom + fit.centreX + fit.panX,
                             (y - fit.centreY) * fit.zoom + fit.centreY + fit.panY};
        };
        const auto [mx, my] = toWindow(c.cw / 2.0f, c.ch / 2.0f);
        EXPECT_FLOAT_EQ(mx, c.w / 2.0f);
        EXPECT_FLOAT_EQ(my, c.h / 2.0f);
        // One corner is enough, because the middle is already centred and the opposite corner
        // mirrors it. For 4000 x 3000, half the width is 2000 * 0.2375 = 475, so the right edge
        // lies at 500 + 475 = 975 and the left one at 25.
        const auto [rx, by] = toWindow(static_cast<float>(c.cw), static_cast<float>(c.ch));
        EXPECT_LE(rx, static_cast<float>(c.w));
        EXPECT_LE(by, static_cast<float>(c.h));
    }
}

} // namespace
