// The featured list's delegate for its benchmarks: it answers a list of
// designs of the benchmark's, loaded, and buys nothing.
#pragma once

#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Screens/ZuvorodaStorefrontDelegates.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace vxBench {

class FeaturedDesigns : public ZuvorodaFeaturedViewControllerDelegate {
public:
    using Designs = QList<vx::Reference<Design>>;
    explicit FeaturedDesigns(Designs designs) : mDesigns(std::move(designs)) {}
    bool zuvorodaFeaturedViewControllerDidBuyDesign(QWidget&, Design&) override { return true; }
    std::optional<Designs> zuvorodaFeaturedViewControllerDesignListForSection(QWidget&, std::int32_t) override
    {
        return mDesigns;
    }
    std::optional<std::int32_t> zuvorodaFeaturedViewControllerDesignListStateForSection(QWidget&, std::int32_t) override
    {
        return std::nullopt;
    }

private:
    Designs mDesigns;
};

}  // namespace vxBench
