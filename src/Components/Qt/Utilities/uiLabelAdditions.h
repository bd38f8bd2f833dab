// uiLabelAdditions, sizing a label to its text at a given width.
#pragma once

class QLabel;

/// A label's line-break mode is its word wrap here: wrapping at word
/// boundaries, or one line cut at the label's edge. Both keep the label's
/// position. Main thread only.
namespace uiLabelAdditions {

/// Sets the label's word wrap and sizes it to its text measured in its font
/// within `width` and at most `lines` lines of that font.
void resizeToFitWidth(QLabel& label, int width, int lines, bool wordWrap);

/// The same with any number of lines.
void resizeToFitWidth(QLabel& label, int width, bool wordWrap);

}  // namespace uiLabelAdditions
