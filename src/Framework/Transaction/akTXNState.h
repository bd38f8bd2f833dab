// akTXN::State, the handle of an undo state.
#pragma once

#include <cstdint>

namespace akTXN {

/// A position in one manager's history, held through vx::Reference<State>.
/// The tree keeps only states that somebody holds (or that are current or
/// branch); a handle stays valid after its state leaves the tree.
class State {
public:
    explicit State(std::int32_t tag) : mTag(tag) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    virtual ~State() = default;

    virtual void ref() { ++mRefCount; }
    virtual void unref() = 0;

    std::int32_t getTag() const { return mTag; }
    std::int32_t refs() const { return mRefCount; }

protected:
    std::int32_t mRefCount = 0;

private:
    std::int32_t mTag;
};

}  // namespace akTXN
