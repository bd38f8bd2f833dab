/*
 * Keeps a tag as a dynamic property, which reads as 0 when never set, and searches by recursion
 * into direct children, so a view matches before its descendants do.
 */
#include "Components/Qt/Utilities/uiViewTag.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char tagProperty[] = "tag";
}

void uiSetTag(QWidget* view, int tag)
{
    view->setProperty(tagProperty, tag);
}

int uiTag(const QWidget* view)
{
    return view->property(tagProperty).toInt();
}

QWidget* uiViewWithTag(const QWidget* root, int wanted)
{
    if (uiTag(root) == wanted)
        return const_cast<QWidget*>(root);
    for (QWidget* child : root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (QWidget* found = uiViewWithTag(child, wanted))
            return found;
    return nullptr;
}
