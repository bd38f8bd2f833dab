/*
 * Turns query fields, a design or a list of ids into a request, and hands what comes back to a
 * callback or to the design. Each start lets go of the running request before making a new one,
 * and sets the delegate before running it, since a synchronous run reports inside that call. Where
 * an answer reader is used, it is attached before the run and emptied with take() when the request
 * finishes. The list and designer lookups then call a copied callback; the other two write into
 * the Design they refer to.
 */
#include "Zuvoroda/Designs/DesignLookups.h"

#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaFormDataRequest.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/Designer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

using ZuvorodaRequestConventions::letGo;

namespace {

QString encoded(const QString& value)
{
    return uiHTTPRequest::percentEncoded(value);
}

// Each name is encoded before the join, so the separating commas stay bare: a and b give "a,b". An
// empty list gives empty text.
QString encodedList(const QStringList& names)
{
    QStringList parts;
    for (const auto& name : names)
        parts << encoded(name);
    return parts.join(QLatin1Char(','));
}

/// Appends "?key=value" first, "&key=value" after.
class Query {
public:
    // Key and value go in as they are, so text values must be encoded by the caller; numbers need
    // no encoding.
    void add(const char* key, const QString& value)
    {
        mText +=
            (mText.isEmpty() ? QLatin1Char('?') : QLatin1Char('&')) + QLatin1String(key) + QLatin1Char('=') + value;
    }
    const QString& text() const { return mText; }

private:
    QString mText;
};

}  // namespace

DesignLookup::DesignLookup(const std::optional<QString>& searchTerm) : searchTerm(searchTerm) {}

DesignLookup::~DesignLookup()
{
    letGo(searchRequest);
}

// With paging, this is more than a read: each call advances page. From page 0 with a page size of
// 20 it gives paginate_by=20&page=1, and the next call gives page=2. Going back to the first page
// means setting page to 0 first.
QUrl DesignLookup::nextAddress()
{
    Query query;
    // An unset field leaves its key out, while one set to empty text or an empty list still sends
    // the key with nothing after it.
    if (designLists)
        query.add("design_list", encodedList(*designLists));
    if (templateLists)
        query.add("template_list", encodedList(*templateLists));
    if (user_fav)
        query.add("user_fav", encoded(*user_fav));
    if (order_by)
        query.add("order_by", encoded(*order_by));
    if (user != 0) {
        query.add("user", QString::number(user));
        // User 0 means no filter by user; anyone but the signed-in user is asked for with
        // public=1.
        if (user != Zuvoroda::singleton().user_id())
            query.add("public", QStringLiteral("1"));
    }
    if (favorites)
        query.add("favorite", QStringLiteral("1"));
    if (searchTerm)
        query.add("search", encoded(*searchTerm));
    if (paginateBy != 0) {
        ++page;
        query.add("paginate_by", QString::number(paginateBy));
        query.add("page", QString::number(page));
    }
    return Zuvoroda::URLWithFormat(QStringLiteral("/en/gallery/x_design_list/") + query.text());
}

void DesignLookup::start()
{
    startRequest(nextAddress());
    in_progress = true;
}

// Takes the address as given and leaves page alone, unlike start().
void DesignLookup::startRequest(const QUrl& address)
{
    letGo(searchRequest);
    searchRequest = std::make_unique<VevodavoDUZODuzirid>(address);
    searchRequest->setMaximumLength(answerLimit);
    // The designs are read and made away from the main thread.
    mDesigns.start(*searchRequest, Design::fromJSONList);
    searchRequest->setDelegate(this);
    searchRequest->startAsynchronous();
}

void DesignLookup::cancel()
{
    letGo(searchRequest);
}

void DesignLookup::requestFinished(uiHTTPRequest& request)
{
    // The result is moved into a local first, so it outlives both the request and the lookup
    // itself.
    const std::optional<QList<vx::Reference<Design>>> read = mDesigns.take();
    // A list past what one answer may describe is a failed page.
    if (!read)
        return requestFailed(request);
    const QList<vx::Reference<Design>>& designs = *read;
    letGo(searchRequest);
    in_progress = false;
    // A full page suggests another one: with a page size of 20, 20 designs set more and 7 clear
    // it. A list that ends exactly on a full page therefore costs one further query, which comes
    // back empty.
    more = paginateBy != 0 && designs.size() == qsizetype(paginateBy);
    // The callback may destroy this lookup and completionBlock with it, so a copy is called, and
    // as the last step. The state is settled beforehand, so the callback can start the next page
    // at once.
    if (const auto completion = completionBlock)
        completion(designs);
}

void DesignLookup::requestFailed(uiHTTPRequest&)
{
    in_progress = false;
    // A failed page says nothing about the end of the list, so it stays open for another try.
    more = true;
    letGo(searchRequest);
    if (const auto failure = errorBlock)
        failure();
}

DesignExtend::DesignExtend(Design& design, const std::optional<Box>& bbox) : design(design), bbox(bbox) {}

void DesignExtend::start(bool sync)
{
    letGo(extendRequest);
    extendRequest = std::make_unique<VevodavoDUZODuzirid>(QStringLiteral("/en/api/design/information/") +
                                                          encoded(design.uuid.value_or(QString())));
    extendRequest->setMaximumLength(answerLimit);
    // Read and made ready to apply away from the main thread.
    mInformation.start(*extendRequest, Design::information);
    extendRequest->setDelegate(this);
    // Nothing may follow the run: a synchronous answer can have destroyed this lookup by the time
    // the call returns.
    if (sync)
        extendRequest->startSynchronous();
    else
        extendRequest->startAsynchronous();
}

DesignExtend::~DesignExtend()
{
    letGo(extendRequest);
}

// The design drops this lookup as it applies the answer: nothing of it is
// touched afterwards.
void DesignExtend::requestFinished(uiHTTPRequest&)
{
    // Both values are copied out of the members because applying them destroys the lookup. An
    // answer that could not be taken still passes the box on, whereas a failed request passes
    // neither.
    const auto fallback = bbox;
    const std::optional<DesignInformation> information = mInformation.take();
    design.setExtendedInformation(information, fallback);
}

void DesignExtend::requestFailed(uiHTTPRequest&)
{
    design.setExtendedInformation(std::nullopt, std::nullopt);
}

PriceLookup::PriceLookup(Design& design) : design(design) {}

void PriceLookup::start(bool sync)
{
    letGo(extendRequest);
    // The address comes first: without one the design is told within this call, and no request is
    // made.
    const auto url = address(design);
    if (!url) {
        design.failPriceInformation();
        return;
    }
    extendRequest = std::make_unique<VevodavoDUZODuzirid>(*url);
    extendRequest->setDelegate(this);
    if (sync)
        extendRequest->startSynchronous();
    else
        extendRequest->startAsynchronous();
}

PriceLookup::~PriceLookup()
{
    letGo(extendRequest);
}

std::optional<QUrl> PriceLookup::address(const Design& design)
{
    const auto& options = design.printingOptions;
    if (!options || !options->priceURL)
        return std::nullopt;
    QString text = *options->priceURL;
    // The price address must already hold a query, since everything is joined with "&". A quantity
    // of 2, a scale of 1.5 and no material give quantity=2, scale=1.500000 and design_product=0.
    // The encoded unit is filled in last, because a later arg() could take its percent signs for
    // place markers.
    text += QStringLiteral("&quantity=%1&cls=DesignOrderForm&scale=%2&design_product=%3&unit=%4&productname=p")
                .arg(options->quantity)
                .arg(options->scale.value_or(0), 0, 'f', 6)
                .arg(options->orderMaterial ? options->orderMaterial->identifier : 0)
                .arg(encoded(Constants::currentUnit()));
    if (Constants::hasCurrencySettings())
        if (const auto currency = Constants::currentCurrency())
            text += QStringLiteral("&currency=") + encoded(*currency);
    if (options->sizeId)
        text += QStringLiteral("&constraintsize=%1").arg(std::int64_t(*options->sizeId));
    if (const auto& session = design.edit_session())
        text += QStringLiteral("&editinfo=") + encoded(*session);
    return QUrl(text);
}

void PriceLookup::cancel()
{
    letGo(extendRequest);
}

// Only the design's current lookup speaks: a replaced one has nothing to say.
void PriceLookup::requestFinished(uiHTTPRequest& request)
{
    if (design.priceLookupReq.get() == this)
        design.setPriceInformationFromJSON(request.responseString());
}

void PriceLookup::requestFailed(uiHTTPRequest&)
{
    if (design.priceLookupReq.get() == this)
        design.failPriceInformation();
}

DesignerLookup::DesignerLookup() = default;

DesignerLookup::~DesignerLookup()
{
    letGo(extendRequest);
}

// The ids travel as compact JSON in one form field: 3 and 5 are posted as [3,5], and no ids as [].
DesignerLookup& DesignerLookup::start(const QList<std::int32_t>& ids, bool sync)
{
    letGo(extendRequest);
    QJsonArray list;
    for (const auto id : ids)
        list.append(id);
    extendRequest = std::make_unique<ZuvorodaFormDataRequest>(QStringLiteral("/en/gallery/x_designer_list/"));
    extendRequest->setMaximumLength(answerLimit);
    // Read and made away from the main thread.
    mDesigners.start(*extendRequest, Designer::fromJSON);
    extendRequest->setPostValue(QStringLiteral("list"),
                                QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    extendRequest->setDelegate(this);
    if (sync)
        extendRequest->startSynchronous();
    else
        extendRequest->startAsynchronous();
    return *this;
}

void DesignerLookup::cancel()
{
    letGo(extendRequest);
}

void DesignerLookup::requestFinished(uiHTTPRequest&)
{
    const std::optional<QList<vx::Reference<Designer>>> designers = mDesigners.take();
    letGo(extendRequest);
    // Past the limit, as failed: nothing follows.
    if (!designers)
        return;
    // Called through a copy for the same reason as in DesignLookup: the callback may drop the
    // lookup.
    if (const auto completion = completionBlock)
        completion(*designers);
}

// No callback is made on failure, so the caller hears nothing.
void DesignerLookup::requestFailed(uiHTTPRequest&)
{
    letGo(extendRequest);
}
