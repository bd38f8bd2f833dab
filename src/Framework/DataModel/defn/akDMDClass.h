// akDMD::Class, the maker of one kind of document object, whose name is the
// kind's persistent identity.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"

namespace akDMD {

class Attribute;
class MergeMap;
class Object;
struct Creator;

/// Project files store the class name of every object, and the reader finds
/// the class again by that name in the ClassRegistry.
class Class {
public:
    explicit Class(const vxString::CString& name) : mName(name) {}
    virtual ~Class() = default;

    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

    const vxString::CString& name() const { return mName; }

    /// A new object with the class's attributes, in no document.
    Object* create() const;

    /// Tell each attribute, in list order, that the object entered or is
    /// about to leave a document.
    void postObjectAdded(Object* object) const;
    void preObjectRemoved(Object* object) const;
    /// The order a merge finds equal objects by: attribute by attribute when
    /// every attribute of `a` can compare, else by address, so that such
    /// objects equal only themselves.
    int compare(const Object* a, const Object* b) const;
    void merge(Object* object, const MergeMap& map) const;

    /// Whether an object read from a file may hold `attributes`: the reader
    /// refuses an object whose attributes are not what its class makes,
    /// since merges and the create functions count on them. The base
    /// accepts any.
    virtual bool accepts(const vx::vector<Attribute*>&) const { return true; }

    /// Statistics of the objects of the class; nothing in the base.
    virtual void clearStats() {}
    virtual void addStats(Object*) {}
    virtual void printStats() {}

protected:
    /// Makes the object with Object::create and appends its attributes.
    virtual Object* onCreate(Creator& creator) const = 0;

private:
    vxString::CString mName;
};

}  // namespace akDMD
