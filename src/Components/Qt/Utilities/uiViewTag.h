// View tags: small integers by which a screen finds the views of a layout
// it did not build itself, such as a reused cell's.
#pragma once

class QWidget;

void uiSetTag(QWidget* view, int tag);
/// 0 for an untagged view.
int uiTag(const QWidget* view);
/// `root` itself when it carries the tag, else the first view below it that
/// does, depth first; none without.
QWidget* uiViewWithTag(const QWidget* root, int tag);

/// The tagged view as the class the layout made it; none when the view is
/// missing or of another class.
template <typename View>
View* uiViewWithTag(const QWidget* root, int tag)
{
    return dynamic_cast<View*>(uiViewWithTag(root, tag));
}
