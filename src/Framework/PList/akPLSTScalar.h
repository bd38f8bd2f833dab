// The leaf items of a property list: Bool, Double and String. They have no
// setter and never change after construction.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Framework/PList/akPLSTItem.h"

namespace akPLST {

class Bool : public Item {
public:
    explicit Bool(bool value) : Item(kBool), mValue(value) {}
    bool value() const { return mValue; }

protected:
    ItemRef onClone() const override;

private:
    const bool mValue;
};

/// Every number of a property list is a Double, integers included.
class Double : public Item {
public:
    explicit Double(double value) : Item(kDouble), mValue(value) {}
    double value() const { return mValue; }

protected:
    ItemRef onClone() const override;

private:
    const double mValue;
};

/// UTF-8 text.
class String : public Item {
public:
    explicit String(const vxString::CString& value) : Item(kString), mValue(value) {}
    const vxString::CString& value() const { return mValue; }

protected:
    ItemRef onClone() const override;

private:
    const vxString::CString mValue;
};

}  // namespace akPLST
