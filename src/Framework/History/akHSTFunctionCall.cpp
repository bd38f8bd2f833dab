/*
 * Builds the nodes of the search, which are linked from child to parent.
 */
#include "Framework/History/akHSTFunctionCall.h"

#include "Framework/History/akHSTEditor.h"

namespace akHST {

FunctionCall* FunctionCall::root()
{
    FunctionCall* call = new FunctionCall;
    call->penalty = 2147483647u;
    call->mismatch = 2147483647u;
    return call;
}

// The first call below the root has depth 1; the parent reference keeps the chain up to the root
// alive.
FunctionCall::FunctionCall(FunctionCall* parent_, Relation* relation_, EditorBase* editor_, int function_,
                           unsigned penalty_, unsigned mismatch_)
    : depth(parent_ ? parent_->depth + 1 : 0), parent(parent_), relation(relation_), editor(editor_),
      functionIndex(function_), penalty(penalty_), mismatch(mismatch_)
{
}

const Function* FunctionCall::function() const
{
    if (!editor || functionIndex < 0)
        return nullptr;
    // Reads the editor's function data, so its functions must be generated.
    return editor->function(functionIndex);
}

}  // namespace akHST
