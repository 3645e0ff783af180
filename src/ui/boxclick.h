#pragma once

// A click into a box, which switches the input language: a press of the left button and its
// release, both in the box. The release that ends a drag of text comes to the widget under
// the pointer, which may be the other box, so a box cannot tell a click by the release alone:
// each box notes its presses here and asks at a release whether the last press noted was its
// own. A press dragged out of a box and released elsewhere is then no click of either box.

#include <QPoint>

class QWidget;

namespace BoxClick {
// The left button went down in `box`, by a single press or a double click's second one.
void pressed(QWidget *box);
// The left button came up in `box` at `at`, in the box's coordinates: whether that ends a click
// into it, the last press noted having been in it and the release inside it. The press is then
// forgotten, whatever the answer.
bool released(QWidget *box, QPoint at);
} // namespace BoxClick
