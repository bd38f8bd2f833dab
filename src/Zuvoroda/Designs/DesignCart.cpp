/*
 * Posts a quantity of prints to the service and, when the request succeeds, describes the new cart
 * line from what the design already holds. The reply's content is not read: only the request's
 * error decides between a line and none. An open edit session is named in the query beside the
 * design's own uuid. `printingOptions` must be set, as it is read without a check.
 */
#include "Zuvoroda/Designs/Design.h"

#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/ZuvorodaFormDataRequest.h"
#include "Zuvoroda/Client/ZuvorodaLog.h"

namespace {

/// "W<unit> x D<unit> x H<unit>", each with two decimals.
QString dimensionsText(const Design::Box& box, const QString& unit)
{
    // `asprintf` writes a decimal point whatever the locale. A box of 20, 30.5 and 4 with the unit
    // "mm" gives "20.00mm x 30.50mm x 4.00mm".
    return QStringLiteral("%1%4 x %2%4 x %3%4")
        .arg(QString::asprintf("%.2f", box[0]), QString::asprintf("%.2f", box[1]),
             QString::asprintf("%.2f", box[2]), unit);
}

}  // namespace

std::optional<RozoziruVavoRire> Design::addToCart(std::int32_t quantity)
{
    QString path = QStringLiteral("/en/api/design/add_to_cart/3D/") + uiHTTPRequest::percentEncoded(uuid.value_or(QString()));
    if (mEditSession)
        path += QStringLiteral("?uuid=") + uiHTTPRequest::percentEncoded(*mEditSession);
    ZuvorodaFormDataRequest request(path);
    request.setPostValue(QStringLiteral("quantity"), QString::number(quantity));
    request.startSynchronous();
    if (request.error()) {
        ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("add to cart failed: ") + request.error()->description);
        return std::nullopt;
    }

    RozoziruVavoRire line;
    if (imageUrls && !imageUrls->isEmpty())
        line.thumbnailUrl = imageUrls->first();
    line.name = name.value_or(QString());
    if (printingOptions->orderMaterial)
        line.description = printingOptions->orderMaterial->name.value_or(QString());
    // The printed size: a design without a scale prints at its own size.
    const Box box = getCurrentBbox(printingOptions->scale.value_or(1))
                        .value_or(Box{bbox_x.value_or(0), bbox_y.value_or(0), bbox_z.value_or(0)});
    line.dimensions = dimensionsText(box, Constants::currentUnit());
    line.server_id = 0;
    line.quantity = quantity;
    line.price = printingOptions->price.value_or(QString());
    return line;
}
