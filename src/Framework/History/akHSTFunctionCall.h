// akHST::FunctionCall, a node of the update search: one relation function to
// call after its parent's; and akHST::Option, a candidate branch.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringCString.h"

#include <cstdint>

namespace akHST {

class EditorBase;
class Function;
class Relation;

class FunctionCall : public vx::ReferenceCount {
public:
    /// The root of a search: no relation, no editor, highest penalty.
    static FunctionCall* root();
    /// A call for a function of relation after `parent` (null for a terminal
    /// call); function -1 is an implicit degrade.
    FunctionCall(FunctionCall* parent, Relation* relation, EditorBase* editor, int function, unsigned penalty,
                 unsigned mismatch);

    /// The editor's function at the index; null without editor or for -1.
    const Function* function() const;

    std::int32_t depth = 0;
    vx::Reference<FunctionCall> parent;
    Relation* relation = nullptr;
    EditorBase* editor = nullptr;
    std::int32_t functionIndex = -1;
    std::uint32_t penalty = 0;
    std::uint32_t mismatch = 0;
    vxString::CString label;

private:
    FunctionCall() = default;
};

/// A branch ending in `call`, with the penalty accumulated up to it.
struct Option {
    vx::Reference<FunctionCall> call;
    std::uint32_t penalty = 0;

    bool operator<(const Option& other) const { return penalty < other.penalty; }
};

}  // namespace akHST
