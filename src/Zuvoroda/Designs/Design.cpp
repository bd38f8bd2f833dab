/*
 * Holds one printable design, fills it from the service's JSON and builds the addresses that
 * belong to it. A design starts from a list record or a uuid; fetching extended information later
 * merges a fuller record over it. Replies are checked against size limits before they are applied,
 * and the heavy parsing yields a separate value that is then assigned to the fields. Reports to
 * the delegate come at the end of a method, when the fields are already in place, and the methods
 * that take a reply hold a reference to the design meanwhile.
 */
#include "Zuvoroda/Designs/Design.h"

#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaFormDataRequest.h"
#include "Zuvoroda/Client/ZuvorodaMeshScripts.h"
#include "Zuvoroda/Designs/DesignDelegate.h"
#include "Zuvoroda/Designs/DesignText.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QJsonDocument>

#include <tuple>

namespace {

QString serverAddress(const QString& path)
{
    return ZuvorodaRequestConventions::address(path).toString();
}

// A single text counts as a one-element list; anything else but a list of
// texts as none.
std::optional<QStringList> pictureList(const QJsonValue& value)
{
    if (value.isString())
        return QStringList{value.toString()};
    if (!value.isArray())
        return std::nullopt;
    // Elements that are not text are skipped, so ["a", 3] gives one picture and [3] gives an empty
    // list, which is still different from none.
    QStringList list;
    for (const QJsonValue& element : value.toArray())
        if (element.isString())
            list.append(element.toString());
    return list;
}

// The address in "webgl" wins. Otherwise one is built from the render uuid, percent-encoded so
// that its characters cannot alter the query.
std::optional<QString> modelAddress(const QJsonObject& source, const std::optional<QString>& render_uuid)
{
    if (const auto webgl = ZuvorodaJSON::text(source, QStringLiteral("webgl")))
        return serverAddress(*webgl);
    return serverAddress(QStringLiteral("/gallery/3D/x_get_model/?uuid=%1&viewer=ios")
                             .arg(uiHTTPRequest::percentEncoded(render_uuid.value_or(QString()))));
}

}  // namespace

// The other constructors delegate to this one, so each design starts with printing options, which
// later code uses without a null check.
Design::Design() : printingOptions(new PrintingOptions) {}

Design::Design(const QString& uuid) : Design()
{
    this->uuid = uuid;
    informationUrl = Zuvoroda::singleton().server() + QStringLiteral("/en/api/design/information/") + uuid;
}

Design::Design(const std::optional<QString>& name, const std::optional<QString>& url, const QString& imageUrl,
               const std::optional<QString>& informationUrl)
    : Design()
{
    this->name = name;
    this->url = url;
    imageUrls = QStringList{imageUrl};
    this->informationUrl = informationUrl;
}

// Clearing the delegate keeps a mesh that lives on from reporting to a design that is gone.
Design::~Design()
{
    dropEditRequests();
    // The meshes may outlive the design.
    for (ZuvorodaMesh* mesh : {mUpdatingMesh.get(), mReplayMesh.get()})
        if (mesh)
            mesh->setDelegate(nullptr);
}

// A refused reply and an empty list look the same here; fromJSONList() tells them apart.
QList<vx::Reference<Design>> Design::fromJSONResponse(const QString& reply)
{
    return fromJSONList(reply.toUtf8()).value_or(QList<vx::Reference<Design>>());
}

std::optional<QList<vx::Reference<Design>>> Design::fromJSONList(const QByteArray& reply)
{
    const QJsonArray items = QJsonDocument::fromJson(reply).object().value(QStringLiteral("body")).toArray();
    if (items.size() > MaxListDesigns)
        return std::nullopt;
    // One counter runs through the whole list, so the limit holds for the sum: records with 10, 20
    // and 5 operations count as 35. The check is a pass of its own, so a refused reply creates no
    // designs.
    qsizetype operations = 0;
    for (const QJsonValue& item : items)
        if (!withinLimits(item.toObject(), operations))
            return std::nullopt;
    QList<vx::Reference<Design>> designs;
    for (const QJsonValue& item : items) {
        vx::Reference<Design> design(new Design);
        design->fromJSONDict(item.toObject());
        designs.append(design);
    }
    return designs;
}

std::optional<DesignInformation> Design::information(const QByteArray& reply)
{
    const std::optional<QJsonObject> dict = ZuvorodaJSON::object(reply);
    qsizetype operations = 0;
    if (!dict || !withinLimits(*dict, operations) ||
        dict->value(QStringLiteral("materials")).toArray().size() > MaxMaterials)
        return std::nullopt;
    // Operations and description stay none when the record lacks them, which tells
    // setExtendedInformation() to keep what the design has.
    DesignInformation information{*dict, std::nullopt, QString(), std::nullopt};
    if (const QJsonValue oplist = information.dict.value(QStringLiteral("oplist")); oplist.isArray())
        std::tie(information.operations, information.operationsText) = inlinedOperations(oplist.toArray());
    // A description may fill the answer: megabytes to make on the main thread.
    if (const auto text = ZuvorodaJSON::text(information.dict, QStringLiteral("description")))
        information.description = flattenHTML(*text);
    return information;
}

// Adds this record's operations to the caller's running total, even when the answer is false.
// Start the total at 0 for a single record. A field that is not an array counts as empty.
bool Design::withinLimits(const QJsonObject& record, qsizetype& operations)
{
    operations += record.value(QStringLiteral("oplist")).toArray().size();
    return operations <= MaxOperations &&
           record.value(QStringLiteral("picture")).toArray().size() <= MaxPictures &&
           record.value(QStringLiteral("pictures")).toArray().size() <= MaxPictures;
}

// Applies a list record as a replacement: a missing "name" or "description" clears the old value.
// The rotation, "local" and "smooth" are the exceptions and keep theirs when the key is missing.
Design& Design::fromJSONDict(const QJsonObject& item)
{
    const QJsonValue sourceValue = item.value(QStringLiteral("src"));
    const QJsonObject source = sourceValue.toObject();
    std::optional<QStringList> pictures = pictureList(item.value(QStringLiteral("picture")));
    // The image in "src" stands in just when "picture" is neither text nor a list; an empty list
    // counts as an answer and stays empty.
    if (!pictures && sourceValue.isObject())
        pictures = QStringList{serverAddress(ZuvorodaJSON::text(source, QStringLiteral("image")).value_or(QString()))};

    name = ZuvorodaJSON::text(item, QStringLiteral("name"));
    imageUrls = pictures;
    informationUrl = ZuvorodaJSON::text(item, QStringLiteral("extended_information_link"));
    descr = flattenHTML(ZuvorodaJSON::text(item, QStringLiteral("description")).value_or(QString()));
    uuid = ZuvorodaJSON::text(item, QStringLiteral("uuid"));
    // Must be set before `url` below, because modelAddress() builds the address from it.
    if (sourceValue.isObject())
        render_uuid = ZuvorodaJSON::text(source, QStringLiteral("uuid"));
    designer = ZuvorodaJSON::integer(item.value(QStringLiteral("designer")));
    designerName = ZuvorodaJSON::text(item, QStringLiteral("designername"));
    userName = ZuvorodaJSON::text(item, QStringLiteral("username"));
    const QJsonValue oplist = item.value(QStringLiteral("oplist"));
    if (oplist.isArray())
        takeOperations(oplist.toArray());
    else
        operations.reset();
    // No list means nothing to configure. An empty "oplist" array is still a list and leaves the
    // design unconfigured.
    configured = !operations;
    url = sourceValue.isObject() ? modelAddress(source, render_uuid) : std::nullopt;
    applyTransform(item);
    coming_soon = ZuvorodaJSON::boolean(item.value(QStringLiteral("coming_soon")));
    if (item.contains(QStringLiteral("local")))
        local = ZuvorodaJSON::boolean(item.value(QStringLiteral("local")));
    if (item.contains(QStringLiteral("smooth")))
        smooth = ZuvorodaJSON::boolean(item.value(QStringLiteral("smooth")));
    return *this;
}

void Design::takeOperations(const QJsonArray& list)
{
    std::tie(operations, edit_opcopy) = inlinedOperations(list);
}

// Returns the list with named scripts replaced by their source, along with the same list as
// compact JSON text. An operation that has "script_resource" and a script by that name gets
// "script" instead; the rest pass through unchanged. An element that is not an object becomes an
// empty one, so positions in the list do not shift.
std::pair<QJsonArray, QString> Design::inlinedOperations(const QJsonArray& list)
{
    QJsonArray inlined;
    for (const QJsonValue& value : list) {
        QJsonObject operation = value.toObject();
        const auto resource = ZuvorodaJSON::text(operation, QStringLiteral("script_resource"));
        if (resource && Zuvoroda::isResourceName(*resource)) {
            const QString script = ZuvorodaMeshScripts::getJSResource(*resource);
            // A null script means none was found, and the operation then keeps its resource name.
            if (!script.isNull()) {
                operation.insert(QStringLiteral("script"), script);
                operation.remove(QStringLiteral("script_resource"));
            }
        }
        inlined.append(operation);
    }
    return {inlined, QString::fromUtf8(QJsonDocument(inlined).toJson(QJsonDocument::Compact))};
}

void Design::applyTransform(const QJsonObject& dict)
{
    const auto transform = ZuvorodaJSON::text(dict, QStringLiteral("transform"));
    if (!transform)
        return;
    // Seeded with the current rotation in w, x, y, z order, so a value that readTransform() does
    // not write stays as it was.
    std::array<float, 4> values{rotqw, rotqx, rotqy, rotqz};
    readTransform(*transform, values);
    setTransform(values[0], values[1], values[2], values[3]);
}

void Design::setTransform(float w, float x, float y, float z)
{
    rotqw = w;
    rotqx = x;
    rotqy = y;
    rotqz = z;
}

// The delegate, the requests and `extended` are not carried over; the copy has a new design's
// values for them.
vx::Reference<Design> Design::copy() const
{
    vx::Reference<Design> copy(new Design);
    copy->name = name;
    copy->descr = descr;
    copy->imageUrls = imageUrls;
    copy->uuid = uuid;
    copy->render_uuid = render_uuid;
    copy->bbox_x = bbox_x;
    copy->bbox_y = bbox_y;
    copy->bbox_z = bbox_z;
    copy->setTransform(rotqw, rotqx, rotqy, rotqz);
    copy->designer = designer;
    copy->designerName = designerName;
    copy->userName = userName;
    copy->printingOptions = printingOptions;
    copy->operations = copyOperations();
    copy->coming_soon = coming_soon;
    copy->mOrderURL = mOrderURL;
    copy->url = url;
    copy->informationUrl = informationUrl;
    copy->placeholderImage = placeholderImage;
    copy->local = local;
    copy->smooth = smooth;
    return copy;
}

std::optional<QJsonArray> Design::copyOperations() const
{
    // The JSON values copy on write, so a plain copy is already deep.
    return operations;
}

// The argument wins over the scale in the printing options. A box of 2, 3, 4 at scale 1.5 gives 3,
// 4.5, 6; a missing scale or side gives none.
std::optional<Design::Box> Design::getCurrentBbox(std::optional<double> scale) const
{
    if (!scale)
        scale = printingOptions->scale;
    if (!scale || !bbox_x || !bbox_y || !bbox_z)
        return std::nullopt;
    return Box{*bbox_x * *scale, *bbox_y * *scale, *bbox_z * *scale};
}

void Design::fetchExtendedInformationWithBbox(const std::optional<Box>& fallback)
{
    // Here the delegate is called before this method returns, so a caller must be ready for the
    // report when it asks.
    if (extended) {
        if (delegate)
            delegate->didFetchExtendedDesignInformation(*this);
        return;
    }
    // Assigning the new request destroys one that was still held from an earlier call.
    extendReq = std::make_unique<DesignExtend>(*this, fallback);
    extendReq->start();
}

void Design::fetchPriceInformation()
{
    priceLookupReq = std::make_unique<PriceLookup>(*this);
    priceLookupReq->start();
}

void Design::setPriceInformationFromJSON(const QString& reply)
{
    // Holds a reference until the method returns, since the delegate may release the last other
    // one during its report.
    vx::Reference<Design> keep(this);
    priceLookupReq.reset();
    // Each missing step reads as an empty object, so a malformed reply ends with no price and no
    // report. {"body":{"price":{"total_cost":"12.50"}}} reports "12.50".
    const auto body = ZuvorodaJSON::object(reply).value_or(QJsonObject())[QStringLiteral("body")].toObject();
    const auto price = ZuvorodaJSON::text(body[QStringLiteral("price")].toObject(), QStringLiteral("total_cost"));
    if (price && delegate)
        delegate->didFetchPriceInformation(*this, *price);
}

// Drops the lookup without telling the delegate.
void Design::failPriceInformation()
{
    priceLookupReq.reset();
}

// A missing reply and one that information() refuses both arrive as none and are reported as a
// failure.
void Design::setExtendedInformationFromJSON(const std::optional<QString>& reply, const std::optional<Box>& fallback)
{
    setExtendedInformation(reply ? information(reply->toUtf8()) : std::nullopt, fallback);
}

// Merges a fuller record into the design. Name, description, designer name, user name and
// operations change just when the record has them, while `designer`, the bounding box and the
// rating are set anew each time. Several steps depend on earlier ones: the render uuid comes
// before the model address, and the box before the scale limit.
void Design::setExtendedInformation(const std::optional<DesignInformation>& read, const std::optional<Box>& fallback)
{
    vx::Reference<Design> keep(this);
    // Cleared before any report, so a fetch that the delegate starts from there is not dropped by
    // this line.
    extendReq.reset();
    // A failure leaves the fields and `extended` alone, so the next fetch asks the service again.
    if (!read) {
        if (delegate)
            delegate->failFetchExtendedDesignInformation(*this);
        return;
    }
    const QJsonObject& info = read->dict;
    printingOptions->setFromJSONDict(info);
    if (const auto text = ZuvorodaJSON::text(info, QStringLiteral("name")))
        name = text;
    if (read->description)
        descr = read->description;
    const QJsonValue sourceValue = info.value(QStringLiteral("src"));
    const QJsonObject source = sourceValue.toObject();
    if (sourceValue.isObject())
        render_uuid = ZuvorodaJSON::text(source, QStringLiteral("uuid"));
    designer = ZuvorodaJSON::integer(info.value(QStringLiteral("designer")));
    if (const auto text = ZuvorodaJSON::text(info, QStringLiteral("designername")))
        designerName = text;
    if (const auto text = ZuvorodaJSON::text(info, QStringLiteral("username")))
        userName = text;
    if (read->operations) {
        operations = read->operations;
        edit_opcopy = read->operationsText;
    }
    // Judged by the operations after the merge, so a list kept from an earlier record still leaves
    // the design unconfigured.
    configured = !operations;
    applyTransform(info);
    for (auto [key, flag] : {std::pair{"coming_soon", &coming_soon}, {"local", &local}, {"smooth", &smooth}})
        if (info.contains(QLatin1String(key)))
            *flag = ZuvorodaJSON::boolean(info.value(QLatin1String(key)));

    const QJsonArray box = info.value(QStringLiteral("bbox")).toArray();
    // A box counts when it has exactly three entries. Otherwise the caller's fallback is used, and
    // without one the old sides are cleared instead of being kept next to new data.
    if (box.size() == 3) {
        bbox_x = box[0].toDouble();
        bbox_y = box[1].toDouble();
        bbox_z = box[2].toDouble();
    } else if (fallback) {
        bbox_x = (*fallback)[0];
        bbox_y = (*fallback)[1];
        bbox_z = (*fallback)[2];
    } else {
        bbox_x = bbox_y = bbox_z = std::nullopt;
    }
    if (const auto order = ZuvorodaJSON::text(info, QStringLiteral("order_url")))
        mOrderURL = serverAddress(*order);
    // Needs the sides set just above, since the limit is worked out from them.
    printingOptions->limitScale(bbox_x, bbox_y, bbox_z);

    // An empty list replaces nothing.
    const auto takePictures = [&](const QString& key) {
        const auto pictures = pictureList(info.value(key));
        if (pictures && !pictures->isEmpty())
            imageUrls = pictures;
    };
    // "picture" only completes a design that has no pictures yet; "pictures"
    // always applies, and so wins.
    if (!imageUrls) {
        // The "src" image goes in first and a non-empty "picture" then replaces it, so the image
        // remains just when "picture" offers nothing.
        if (sourceValue.isObject())
            imageUrls = QStringList{serverAddress(ZuvorodaJSON::text(source, QStringLiteral("image")).value_or(QString()))};
        takePictures(QStringLiteral("picture"));
    }
    takePictures(QStringLiteral("pictures"));
    // An address the design already has is kept; this fills in a missing one from the render uuid
    // read above.
    if (sourceValue.isObject() && !url)
        url = modelAddress(source, render_uuid);
    rating = float(ZuvorodaJSON::number(info, QStringLiteral("rating")).value_or(0));
    // Set before the report, so a delegate that asks again from there is answered at once without
    // a new request.
    extended = true;
    if (delegate)
        delegate->didFetchExtendedDesignInformation(*this);
}

// None until a record has brought an order address. Scale 1.5 and material 7 give
// "?scale=1.500000&material=7" followed by unit and currency; a missing scale is written as
// 0.000000 and a missing material as 0.
std::optional<QString> Design::orderURL() const
{
    if (!mOrderURL)
        return std::nullopt;
    const auto& material = printingOptions->orderMaterial;
    // One substitution pass, after which the base is appended as it stands:
    // its percent-escapes must never be read as place markers.
    return *mOrderURL
        + QStringLiteral("?scale=%1&material=%2&unit=%3&currency=%4&ios=1")
              .arg(QString::number(double(float(printingOptions->scale.value_or(0))), 'f', 6),
                   QString::number(material ? material->identifier : 0), Constants::currentUnit(),
                   Constants::currentCurrency().value_or(QString()));
}

// Without a uuid this is the bare path, with nothing after its last slash.
QString Design::getShareUrl() const
{
    return serverAddress(QStringLiteral("/en/gallery/design/shared/") + uuid.value_or(QString()));
}
