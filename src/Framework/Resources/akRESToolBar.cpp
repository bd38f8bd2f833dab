/*
 * Builds tool bars and their items: each concrete item class passes its own type tag to the shared
 * base, and the two classes that hold lists take them by swap.
 */
#include "Framework/Resources/akRESToolBar.h"

namespace akRES {

ToolBarItemBase::ToolBarItemBase(const vxString::CString& name, ToolBarItemType itemType,
                                 vx::Reference<ImageSet> imageSet)
    : mName(name), mItemType(itemType), mImageSet(std::move(imageSet))
{
}

ToolBarItem::ToolBarItem(const vxString::CString& name, vx::Reference<ImageSet> imageSet,
                         const vxString::CString& command)
    : ToolBarItemBase(name, kToolBarItem, std::move(imageSet)), mCommand(command)
{
}

ToolBarPulloutItem::ToolBarPulloutItem(const vxString::CString& name, vx::Reference<ImageSet> imageSet,
                                       ToolBarItems& items)
    : ToolBarItemBase(name, kToolBarPulloutItem, std::move(imageSet))
{
    // mItems is still empty here, so the swap hands the caller an empty vector and copies no
    // references.
    mItems.swap(items);
}

ToolBar::ToolBar(const vxString::CString& name, const vxString::CString& imageLib, ToolBarItems& items)
    : mName(name), mImageLib(imageLib)
{
    mItems.swap(items);
}

}  // namespace akRES
