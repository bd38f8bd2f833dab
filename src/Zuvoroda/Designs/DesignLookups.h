// The lookups that fetch from the print service what the screens show of
// designs: a page of a design list, a design's extended information, its
// price, and designer records. Each owns one request, is its delegate and
// cancels it when dropped: dropping a lookup abandons it.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Qt/Utilities/uiAnswerReading.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Design;
class Designer;
struct DesignInformation;
class VevodavoDUZODuzirid;
class ZuvorodaFormDataRequest;

/// One paged query of a design list. A callback may drop its lookup.
class DesignLookup : public uiHTTPRequestDelegate {
public:
    using Completion = std::function<void(const QList<vx::Reference<Design>>&)>;
    using Failure = std::function<void()>;
    /// The longest answer taken: a list of the most designs it may hold
    /// (Design::MaxListDesigns), read away from the main thread. A list past
    /// Design's limits is a failed page.
    static constexpr qint64 answerLimit = qint64(4) << 20;

    explicit DesignLookup(const std::optional<QString>& searchTerm = std::nullopt);
    ~DesignLookup() override;

    std::optional<QString> searchTerm;
    /// Page size; 0 for no paging.
    std::uint32_t paginateBy = 0;
    /// The last page asked for.
    std::uint32_t page = 0;
    bool more = false;
    bool in_progress = false;
    /// Must be set before a query starts.
    Completion completionBlock;
    Failure errorBlock;
    std::optional<QString> user_fav;
    std::optional<QString> order_by;
    std::optional<QStringList> designLists;
    std::int32_t user = 0;
    bool favorites = false;
    std::optional<QStringList> templateLists;

    /// The query's address from the fields; with paging, for the next page.
    QUrl nextAddress();
    /// Asks for the next page.
    void start();
    /// Runs one query on a full address, abandoning a running one.
    void startRequest(const QUrl& address);
    /// No callback follows; the fields stay.
    void cancel();
    bool running() const { return searchRequest != nullptr; }

    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;

private:
    std::unique_ptr<VevodavoDUZODuzirid> searchRequest;
    /// What the running query's answer was made into.
    uiAnswerReading<QList<vx::Reference<Design>>> mDesigns;
};

/// The extended information of one design, applied to it. The design owns
/// the lookup, so the lookup never outlives it.
class DesignExtend : public uiHTTPRequestDelegate {
public:
    using Box = std::array<double, 3>;
    /// The longest answer taken, read away from the main thread; one past
    /// Design's limits is a failed lookup.
    static constexpr qint64 answerLimit = qint64(1) << 20;

    DesignExtend(Design& design, const std::optional<Box>& bbox);
    ~DesignExtend() override;

    /// Synchronously, the answer is applied before returning. Started once
    /// the design keeps the lookup, since the answer drops it.
    void start(bool sync = false);

    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;

private:
    Design& design;
    std::optional<Box> bbox;
    std::unique_ptr<VevodavoDUZODuzirid> extendRequest;
    /// What the answer was made into.
    uiAnswerReading<DesignInformation> mInformation;
};

/// The price of one design for its current printing options.
class PriceLookup : public uiHTTPRequestDelegate {
public:
    explicit PriceLookup(Design& design);
    ~PriceLookup() override;

    /// Started once the design keeps the lookup; without a price address
    /// the design is told of a failure.
    void start(bool sync = false);

    /// The price address for the design's printing options; none without a
    /// price address.
    static std::optional<QUrl> address(const Design& design);
    /// No callback follows.
    void cancel();

    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;

private:
    Design& design;
    std::unique_ptr<VevodavoDUZODuzirid> extendRequest;
};

/// The designer records for a list of designer ids. The callback may drop
/// its lookup.
class DesignerLookup : public uiHTTPRequestDelegate {
public:
    using Completion = std::function<void(const QList<vx::Reference<Designer>>&)>;
    /// The longest answer taken, read away from the main thread; one naming
    /// more than Designer::MaxDesigners is a failed lookup.
    static constexpr qint64 answerLimit = qint64(256) << 10;

    DesignerLookup();
    ~DesignerLookup() override;

    /// Must be set before the lookup starts.
    Completion completionBlock;

    DesignerLookup& start(const QList<std::int32_t>& ids, bool sync = false);
    void cancel();

    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;

private:
    std::unique_ptr<ZuvorodaFormDataRequest> extendRequest;
    /// What the answer was made into.
    uiAnswerReading<QList<vx::Reference<Designer>>> mDesigners;
};
