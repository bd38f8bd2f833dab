// akGR::LogicalNotHitFilter, the negation of a hit filter.
#pragma once

#include "Framework/Graphics/HitFilter/akGRHitFilter.h"

namespace akGR {

/// Leaves out exactly the items its operand keeps.
class LogicalNotHitFilter : public HitFilter {
public:
    /// `operand` must not be null.
    explicit LogicalNotHitFilter(vx::Reference<HitFilter> operand) : mOperand(std::move(operand)) {}

    bool filter(const DrawItem& item) const override { return !mOperand->filter(item); }

private:
    vx::Reference<HitFilter> mOperand;
};

}  // namespace akGR
