#pragma once

#include <QRect>
#include <QString>

namespace tessaroll {

class PaintBox;

// What a screen reader is told of the strip view: the sets it shows, each by name, and which one is
// selected.
class StripItems {
public:
    virtual ~StripItems() = default;
    virtual int count() const = 0;
    virtual int selected() const = 0;   // -1 for none
    virtual QString name(int set) const = 0;
    // The part of the box that the set covers.
    virtual QRect area(int set) const = 0;
    // A screen reader's request to select the set.
    virtual void select(int set) = 0;
};

// Makes the box an accessible list whose items are the sets that `items` describes; `items` must
// outlive the box.
void describeStrip(PaintBox &box, StripItems &items);

// Tells screen readers that the sets changed, or that the selection moved to another set.
void announceStripChanged(PaintBox &box);
void announceSelection(PaintBox &box);

} // namespace tessaroll
