// akDMD::Creator and akDMD::CloneInfo, what a class hands to the objects and
// attributes it makes.
#pragma once

namespace akDMD {

class Attribute;
class Object;

/// The token of Class::create: objects and attributes are made through
/// their class, which passes it to Object::create, to the attributes'
/// constructors and to Object::addAttribute.
struct Creator {};

/// What a clone of an attribute is made from: the object the clone belongs
/// to and the attribute it copies.
class CloneInfo {
public:
    CloneInfo(Object* owner, const Attribute* source) : mOwner(owner), mSource(source) {}

    Object* owner() const { return mOwner; }
    const Attribute* source() const { return mSource; }

private:
    Object* mOwner;
    const Attribute* mSource;
};

}  // namespace akDMD
