// Small transacted objects shared by the transaction tests.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"

#include <set>
#include <string>
#include <vector>

namespace txntest {

/// A plain shared value, not transacted; counts its live instances.
class Blob : public vx::ReferenceCount {
public:
    explicit Blob(int v) : value(v) { ++live; }
    ~Blob() override { --live; }
    int value;
    static inline int live = 0;
};

/// A shared transacted leaf whose value is fixed at creation.
class Leaf : public akTXN::RefCountedObject {
public:
    Leaf(akTXN::Manager* m, int v) : RefCountedObject(m), value(v) { all.insert(this); }
    ~Leaf() override { all.erase(this); }
    void onTransact(akTXN::Serializer& s) override
    {
        s.doStart(this, nullptr);
        RefCountedObject::onTransact(s);
        s.member(value);
        s.doEnd(this);
    }
    int value;
    static inline std::set<Leaf*> all;
};

/// A transacted object with one member of each common kind, logging its hooks.
class Thing : public akTXN::Object {
public:
    Thing(akTXN::Manager* m, int id_) : Object(m), id(id_) { all.insert(this); }
    ~Thing() override { all.erase(this); }

    void onTransact(akTXN::Serializer& s) override
    {
        s.doStart(this, nullptr);
        Object::onTransact(s);
        s.member(value);
        s.member(list);
        s.member(leaf);
        s.member(blob);
        s.doEnd(this);
    }
    void onTxnRestored() override { log.push_back("restored " + std::to_string(id)); }
    void onTxnModified() override { log.push_back("modified " + std::to_string(id)); }
    void onTxnExtant() override
    {
        log.push_back(std::string(isTxnExtant() ? "extant " : "gone ") + std::to_string(id));
    }

    void setValue(int v)
    {
        transact();
        value = v;
    }

    const int id;  // not transacted: names the object in tests
    int value = 0;
    vx::vector<int> list;
    vx::Reference<Leaf> leaf;
    vx::Reference<Blob> blob;

    static inline std::set<Thing*> all;
    static inline std::vector<std::string> log;
};

}  // namespace txntest
