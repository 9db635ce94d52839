// The viewer framework: a director owned by a viewer part, and the viewer pages (debug menu
// pages that are also widgets) that tell their director when the user changed something.
#pragma once

#include "system/dgs/console/dgs_print.h"

namespace kgs::vs {

class ViewerWidget;

class ViewerDirector {
public:
    virtual ~ViewerDirector() = default;
    virtual void initialize() = 0;
    virtual void finalize() = 0;
    virtual void update() = 0;
    virtual void draw() {}
    virtual void onWidgetChanged(ViewerWidget* widget) = 0;

    // The first step of every director's initialize: the default display, the planes and
    // priorities, the texture and palette managers and the viewer's text grid.
    void setupDisplay();
    // The last step of every director's finalize.
    void releaseTextGrid();
    DGSPrintGrid& textGrid() { return m_grid; }

private:
    DGSPrintGrid m_grid;
};

// The second base of every viewer page; the director knows a page by this part's address.
class ViewerWidget {
public:
    virtual ~ViewerWidget() = default;
    void setOwner(ViewerDirector* owner) { m_owner = owner; }
    void notify()
    {
        if (m_owner) m_owner->onWidgetChanged(this);
    }

private:
    ViewerDirector* m_owner = nullptr;
};

}  // namespace kgs::vs
