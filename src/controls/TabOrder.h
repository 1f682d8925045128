#pragma once
// The tab order of a control: its position among the controls of its parent
// in the order the focus moves through them (creation order unless
// rearranged). -1 for a control without parent.

class QWidget;

int TabOrderOf(const QWidget* control);
