// DesignSharingTextDelegate, what may supply a design's share texts in place
// of the defaults.
#pragma once

#include <QString>

#include <optional>

class Design;

/// Every operation is optional: one left as it is keeps the defaults.
class DesignSharingTextDelegate {
public:
    virtual ~DesignSharingTextDelegate() = default;
    /// Fills both texts and answers true, or answers false.
    virtual bool getMailSharingText(Design&, bool /*customized*/, QString& /*subject*/, QString& /*body*/)
    {
        return false;
    }
    virtual std::optional<QString> getTweetText(Design&) { return std::nullopt; }
    /// Gets the defaults and may replace any of them.
    virtual void getFacebookText(Design&, QString& /*name*/, QString& /*caption*/, QString& /*description*/,
                                 QString& /*message*/)
    {
    }
};
