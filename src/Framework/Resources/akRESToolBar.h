// akRES::ToolBar and its items, as resource files describe them. Beyond
// their names the rest of the system does not read them.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Resources/akRESImageSet.h"

namespace akRES {

// The constructors of ToolBarItem and ToolBarPulloutItem each pass their own value to the base, so
// the tag tells which class an item is.
enum ToolBarItemType { kToolBarItem = 0, kToolBarPulloutItem = 1 };

/// What plain and pull-out items share: a name and an image set (may be null).
class ToolBarItemBase : public vx::ReferenceCount {
public:
    // A derived class must pass the tag that matches it, since nothing here checks the pairing.
    // The image set reference is taken by value and moved into the member.
    ToolBarItemBase(const vxString::CString& name, ToolBarItemType itemType, vx::Reference<ImageSet> imageSet);

    const vxString::CString& name() const { return mName; }
    // Fixed at construction. Code holding a ToolBarItemBase can use it to choose the class to cast
    // to before reading a command or nested items.
    ToolBarItemType itemType() const { return mItemType; }
    // Returns a reference to the member, so it lasts only as long as the item; copy the
    // vx::Reference to keep the image set longer.
    const vx::Reference<ImageSet>& imageSet() const { return mImageSet; }

private:
    vxString::CString mName;
    ToolBarItemType mItemType;
    vx::Reference<ImageSet> mImageSet;
};

using ToolBarItems = vx::vector<vx::Reference<ToolBarItemBase>>;

/// A button that runs a command.
class ToolBarItem : public ToolBarItemBase {
public:
    // Tags the base as kToolBarItem. The command is set only here, while the priority starts at 0
    // and can be changed later.
    ToolBarItem(const vxString::CString& name, vx::Reference<ImageSet> imageSet, const vxString::CString& command);

    const vxString::CString& command() const { return mCommand; }
    int priority() const { return mPriority; }
    void setPriority(int priority) { mPriority = priority; }

private:
    vxString::CString mCommand;
    int mPriority = 0;
};

/// A button that pulls out further items.
class ToolBarPulloutItem : public ToolBarItemBase {
public:
    /// Takes the items over, leaving `items` empty.
    ToolBarPulloutItem(const vxString::CString& name, vx::Reference<ImageSet> imageSet, ToolBarItems& items);

    // The elements are base references, so a pull-out can hold plain items and further pull-outs
    // alike. Check itemType() on each one.
    const ToolBarItems& items() const { return mItems; }
    // A name, unlike imageSet(), which holds the object itself; this class does not look it up.
    const vxString::CString& affordanceImageSet() const { return mAffordanceImageSet; }
    const vxLinear::Vector2& affordanceOffset() const { return mAffordanceOffset; }
    bool radioMode() const { return mRadioMode; }

    void setAffordanceImageSet(const vxString::CString& name) { mAffordanceImageSet = name; }
    void setAffordanceOffset(const vxLinear::Vector2& offset) { mAffordanceOffset = offset; }
    void setRadioMode(bool radioMode) { mRadioMode = radioMode; }

private:
    // Shares ownership of the items: each lives at least as long as this list refers to it.
    ToolBarItems mItems;
    vxString::CString mAffordanceImageSet;
    vxLinear::Vector2 mAffordanceOffset;
    // Off unless setRadioMode(true) is called, because the constructor takes no such argument.
    bool mRadioMode = false;
};

/// A bar of items in file order.
class ToolBar : public vx::ReferenceCount {
public:
    // A new bar is kHorizontal, the zero value, until setOrientation is called.
    enum Orientation { kHorizontal = 0, kVertical = 1 };
    // Stored beside the position and independent of it: changing the system does not convert a
    // position already set.
    enum CoordinateSystem { kTopLeft = 0, kBottomLeft = 1 };

    /// Takes the items over, leaving `items` empty.
    ToolBar(const vxString::CString& name, const vxString::CString& imageLib, ToolBarItems& items);

    const vxString::CString& name() const { return mName; }
    // Set only by the constructor and kept as a name; the bar holds no reference to a library
    // object.
    const vxString::CString& imageLib() const { return mImageLib; }
    // Read-only access in the order the constructor received. The bar has no method to add or
    // remove items afterwards.
    const ToolBarItems& items() const { return mItems; }
    Orientation orientation() const { return mOrientation; }
    CoordinateSystem coordinateSystem() const { return mCoordinateSystem; }
    const vxLinear::Point2& position() const { return mPosition; }
    double spacing() const { return mSpacing; }
    // Stored as given and not matched against the names in items(), so a caller that looks it up
    // must handle finding nothing.
    const vxString::CString& defaultItem() const { return mDefaultItem; }
    const vxString::CString& backgroundImage() const { return mBackgroundImage; }
    const vxLinear::Vector2& backgroundOffset() const { return mBackgroundOffset; }

    void setOrientation(Orientation orientation) { mOrientation = orientation; }
    void setCoordinateSystem(CoordinateSystem system) { mCoordinateSystem = system; }
    void setPosition(const vxLinear::Point2& position) { mPosition = position; }
    // Kept unchanged, with no range check; a bar that never gets this call has spacing 0.0.
    void setSpacing(double spacing) { mSpacing = spacing; }
    void setDefaultItem(const vxString::CString& name) { mDefaultItem = name; }
    void setBackgroundImage(const vxString::CString& name) { mBackgroundImage = name; }
    void setBackgroundOffset(const vxLinear::Vector2& offset) { mBackgroundOffset = offset; }

private:
    vxString::CString mName;
    vxString::CString mImageLib;
    ToolBarItems mItems;
    Orientation mOrientation = kHorizontal;
    CoordinateSystem mCoordinateSystem = kTopLeft;
    vxLinear::Point2 mPosition;
    double mSpacing = 0.0;
    vxString::CString mDefaultItem;
    vxString::CString mBackgroundImage;
    vxLinear::Vector2 mBackgroundOffset;
};

}  // namespace akRES
