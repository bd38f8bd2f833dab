// What a design holds of the lookups that fetch its extended information and
// its price: each cancels its own request when dropped.
#pragma once

class DesignExtend {
public:
    virtual ~DesignExtend() = default;
};

class PriceLookup {
public:
    virtual ~PriceLookup() = default;
};
