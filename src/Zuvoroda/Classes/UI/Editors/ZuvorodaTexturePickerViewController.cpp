/*
 * Loads a named list of textures and shows it as rows, reporting the tapped one to the delegate.
 * The table is drawn from two values: without data there is a single row, reading as loading or,
 * once failed is set, as an offer to retry; with data there is a row for each texture and perhaps
 * a "None" row. loadTextures clears both and starts the request, its answer sets one of them, and
 * each change reloads the table.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaTexturePickerViewController.h"

#include "Zuvoroda/Classes/UI/Editors/ZuvorodaPickerCell.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

using ZuvorodaRequestConventions::letGo;

namespace {

const QString cellIdentifier = QStringLiteral("TextureCell");
/// A list is a few hundred bytes a texture.
constexpr qint64 maximumReplyLength = qint64(4) << 20;
/// Every texture has its row, which costs far more than its bytes: a longer
/// list is no list of the service's but a reply that would stall the screen.
constexpr qsizetype maximumTextures = 2000;

// None when the texture has no thumbnail text; the row then keeps the placeholder and the delegate
// gets no address.
std::optional<QString> thumbnailURL(const QJsonObject& texture)
{
    const std::optional<QString> path = ZuvorodaJSON::text(texture, QStringLiteral("thumbnail"));
    if (!path)
        return std::nullopt;
    return Zuvoroda::URLWithFormat(*path).toString();
}

}  // namespace

// Receives the request's answer on the picker's behalf, and lets the request go when destroyed so
// that no answer reaches a dead object.
struct ZuvorodaTexturePickerViewController::Private : uiHTTPRequestDelegate {
    ZuvorodaTexturePickerViewController& picker;
    std::optional<QJsonArray> textureData;
    bool failed = false;
    bool asked = false;
    std::unique_ptr<VevodavoDUZODuzirid> textureRequest;

    explicit Private(ZuvorodaTexturePickerViewController& picker) : picker(picker) {}
    ~Private() override { letGo(textureRequest); }

    void requestFinished(uiHTTPRequest& request) override
    {
        // Read out before letGo, after which the request is not to be used.
        const QJsonDocument reply = request.responseJSON();
        letGo(textureRequest);
        const QJsonValue body = reply.object().value(QStringLiteral("body"));
        // Exactly 2000 textures still pass. An empty array is a loaded list too, not a failure.
        if (!reply.isObject() || !body.isArray() || body.toArray().size() > maximumTextures) {
            fail();
            return;
        }
        textureData = body.toArray();
        picker.tableView()->reloadData();
    }

    void requestFailed(uiHTTPRequest&) override
    {
        letGo(textureRequest);
        fail();
    }

    void fail()
    {
        // textureData is still empty from loadTextures, so the reload shows the retry row.
        failed = true;
        picker.tableView()->reloadData();
    }
};

ZuvorodaTexturePickerViewController* ZuvorodaTexturePickerViewController::zuvorodaTexturePickerViewController()
{
    return new ZuvorodaTexturePickerViewController;
}

ZuvorodaTexturePickerViewController::ZuvorodaTexturePickerViewController(QWidget* parent)
    : ZuvorodaGridTableViewController(parent), d(std::make_unique<Private>(*this))
{
}

ZuvorodaTexturePickerViewController::~ZuvorodaTexturePickerViewController() = default;

void ZuvorodaTexturePickerViewController::loadTextures()
{
    // Set here and not in showEvent, so a caller that loads before the first show does not cause a
    // second request.
    d->asked = true;
    d->failed = false;
    d->textureData.reset();
    // An earlier request still running is dropped, so its answer cannot overwrite the new list.
    letGo(d->textureRequest);
    d->textureRequest = std::make_unique<VevodavoDUZODuzirid>(Zuvoroda::URLWithFormat(
        QLatin1String(listPath) + QStringLiteral("?texture_list=") + uiHTTPRequest::percentEncoded(textureList)));
    d->textureRequest->setMaximumLength(maximumReplyLength);
    d->textureRequest->setReadsJSON(true);
    d->textureRequest->setDelegate(d.get());
    d->textureRequest->startAsynchronous();
    tableView()->reloadData();
}

bool ZuvorodaTexturePickerViewController::isLoaded() const
{
    return d->textureData.has_value();
}

bool ZuvorodaTexturePickerViewController::loadFailed() const
{
    return d->failed;
}

void ZuvorodaTexturePickerViewController::showEvent(QShowEvent* event)
{
    ZuvorodaGridTableViewController::showEvent(event);
    // Later shows keep the list already there, so textureList must be set before the first show,
    // or loadTextures called after changing it.
    if (!d->asked)
        loadTextures();
}

int ZuvorodaTexturePickerViewController::numberOfRowsInSection(uiTableView&, int)
{
    if (!d->textureData)
        return 1;
    // With 12 textures and nullable set there are 13 rows, and row 12 is "None". Changing nullable
    // later needs a reload of the table.
    return int(d->textureData->size()) + (nullable ? 1 : 0);
}

uiTableViewCell* ZuvorodaTexturePickerViewController::cellForRowAtIndexPath(uiTableView& table,
                                                                          const uiIndexPath& path)
{
    uiTableViewCell* cell = ZuvorodaPickerCell::dequeue(table, cellIdentifier);
    // A reused cell keeps its former settings, so both are set again before the cases below.
    cell->setAccessoryType(uiTableViewCellAccessoryType::None);
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::Blue);
    if (!d->textureData) {
        ZuvorodaPickerCell::setText(*cell, d->failed ? QStringLiteral("The textures could not be loaded. Tap to retry.")
                                                     : QStringLiteral("Loading..."));
        if (!d->failed)
            cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
        return cell;
    }
    if (path.row < d->textureData->size()) {
        const QJsonObject texture = d->textureData->at(path.row).toObject();
        // An entry that is no object, or has no name, keeps its row with an empty text, so that
        // row numbers still match places in the array.
        ZuvorodaPickerCell::setText(*cell, ZuvorodaJSON::text(texture, QStringLiteral("name")).value_or(QString()));
        ZuvorodaPickerCell::setImageURL(*cell, thumbnailURL(texture));
    } else {
        ZuvorodaPickerCell::setText(*cell, QStringLiteral("None"));
    }
    return cell;
}

bool ZuvorodaTexturePickerViewController::didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    if (!d->textureData) {
        // A tap on the single row retries after a failure and does nothing while loading.
        if (d->failed)
            loadTextures();
        return true;
    }
    if (!delegate)
        return true;
    // The same split as in cellForRowAtIndexPath: a row past the last texture can only be "None".
    if (path.row < d->textureData->size()) {
        const QJsonObject texture = d->textureData->at(path.row).toObject();
        delegate->zuvorodaTexturePickerViewControllerDidPickTexture(
            *this, ZuvorodaJSON::text(texture, QStringLiteral("uuid")), thumbnailURL(texture));
    } else {
        delegate->zuvorodaTexturePickerViewControllerDidPickTexture(*this, std::nullopt, std::nullopt);
    }
    return true;
}
