/*
 * Runs a material drag as a loop over mouse events, with the Drag object holding what has to be
 * remembered between them: whether the pointer has moved and which window was asked last. Moves
 * choose the cursor, and a release, right press, early double click or lost session yields the
 * outcome. Ways out after a move put the normal cursor back.
 */
#include "ui/controls/material_drag.h"

namespace qm {

namespace {

class Drag
{
public:
    Drag(DropHost& host, const CMaterial& material) : m_host(host), m_material(material) {}

    void move(Point p)
    {
        // The cursor changes only from the first move on, so a plain click never shows a drag
        // cursor; m_moved also tells release and end whether there is one to undo.
        if (!m_moved) {
            m_moved = true;
            m_host.setCursor(DropCursor::Material, m_material);
        }
        const DropTarget target = m_host.targetAt(p);
        if (target.kind != DropTarget::Kind::Window) {
            // Leaving a window forgets it: entering it again asks again.
            if (m_lastAsked) {
                m_lastAsked = nullptr;
                m_host.setCursor(DropCursor::Material, m_material);
            }
            return;
        }
        if (target.window == m_lastAsked)
            return;
        m_lastAsked = target.window;
        const intptr_t answer = m_host.ask(target.window, kDropQuery, m_material);
        if (answer == kDropAccepted)
            m_host.setCursor(DropCursor::Accept, m_material);
        else if (answer == 0 || answer == kDropRefused)
            m_host.setCursor(DropCursor::Material, m_material);
    }

    // The session is over by then: a swatch that opens a dialog on a drop
    // does so with the mouse free.
    DragOutcome release(Point p)
    {
        if (!m_moved)
            return DragOutcome::NoMove;
        // Restored before the drop is sent, so whatever the window opens in response starts with
        // the normal cursor.
        m_host.setCursor(DropCursor::Normal, m_material);
        const DropTarget target = m_host.targetAt(p);
        if (target.kind != DropTarget::Kind::Window)
            return DragOutcome::NotDropped;
        // Whatever it answered before: the window checks again.
        m_host.ask(target.window, kDropNow, m_material);
        return DragOutcome::Dropped;
    }

    bool moved() const { return m_moved; }

    DragOutcome end(DragOutcome outcome)
    {
        if (m_moved)
            m_host.setCursor(DropCursor::Normal, m_material);
        return outcome;
    }

private:
    DropHost& m_host;
    // Held by reference, so the caller's material must outlive the drag.
    const CMaterial& m_material;
    bool m_moved = false;
    const void* m_lastAsked = nullptr;
};

} // namespace

DragOutcome DragMaterial(MouseSession& session, DropHost& host, const CMaterial& material)
{
    Drag drag(host, material);
    MouseEvent ev;
    while (session.next(ev)) {
        switch (ev.kind) {
        case MouseEventKind::Move:
            drag.move(ev.pt);
            break;
        case MouseEventKind::LeftUp:
            session.end();
            return drag.release(ev.pt);
        case MouseEventKind::RightDown:
            session.end();
            return drag.end(DragOutcome::Cancelled);
        case MouseEventKind::LeftDoubleClick:
            // Once the pointer has moved, a double click is ignored and the drag goes on.
            if (drag.moved())
                break;
            session.end();
            return DragOutcome::DoubleClick;
        default:
            break;
        }
    }
    // Reached when next returns false, that is, when the session ended without a button deciding
    // the outcome.
    return drag.end(DragOutcome::Lost);
}

} // namespace qm
