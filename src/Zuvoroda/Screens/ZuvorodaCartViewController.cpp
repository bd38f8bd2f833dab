/*
 * Runs a shopping cart in one of two modes, settled at the first show: a native table fed by a
 * JSON read, or a web view on the cart's page. In native mode each change is made on the local
 * line first, sent synchronously, then followed by a fresh read whose answer replaces the lines,
 * the delay and the total. The table draws from those fields and from the loading flag, so both
 * have to be set before a reload. Checkout fetches a token and two addresses, pushes a payment
 * page, and watches that page's navigations for either address. A design waiting to be added is
 * used up by the next show.
 */
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaFormDataRequest.h"
#include "Zuvoroda/Client/ZuvorodaLog.h"
#include "Zuvoroda/Screens/ZuvorodaCartStoryboard.h"
#include "Zuvoroda/Screens/ZuvorodaWebPage.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>
#include <QtDebug>

using namespace ZuvorodaCartStoryboard;

namespace {

// Used by both modes: the JSON read requests it and the web view opens it when no design is
// waiting.
constexpr char cartPath[] = "/en/shop/mobile/cart/";
// The table gets what the footer leaves: in a screen 600 high it is 475 high.
constexpr int footerHeight = 125;
constexpr int paymentButtonTop = 52;
constexpr int rowHeight = 88;
// Keeps the tag of row 0 apart from 0, the answer for an untagged view. Row 3 carries 103, and the
// button actions subtract the base again.
constexpr int buttonTagBase = 100;

/// Every markup tag removed, the text between them kept.
QString withoutMarkup(QString text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    // Each removal shifts the text, so the search starts over on the shortened string: "<b>12</b>"
    // becomes "12</b>", then "12". Every match takes at least three characters, so the loop ends;
    // a bare "<>" does not match and stays.
    for (QRegularExpressionMatch match = tag.match(text); match.hasMatch(); match = tag.match(text))
        text.remove(match.capturedStart(), match.capturedLength());
    return text;
}

/// Scheme, host, port when the address has one, and path: what the return
/// and cancel addresses are compared with.
QString addressWithoutQuery(const QUrl& url)
{
    // QUrl answers -1 when the address names no port, and the colon is then left out too.
    const QString port = url.port() == -1 ? QString() : QStringLiteral(":%1").arg(url.port());
    // The four texts go in with one call, so a "%1" inside the decoded path is not taken for a
    // placeholder. An address ending in "/done?token=5" comes out ending in "/done".
    return QStringLiteral("%1://%2%3%4").arg(url.scheme(), url.host(), port, url.path());
}

// Accepts a field sent either as text or as a number: "12.5" and 12.5 both give "12.5". A missing
// key, null, a boolean or a nested value gives an empty text.
QString jsonText(const QJsonValue& value)
{
    return value.isString() ? value.toString() : value.isDouble() ? QString::number(value.toDouble()) : QString();
}

// Both "7" and 7 give 7. Text that is no whole number, a fraction and a missing key give 0.
std::int32_t jsonInteger(const QJsonValue& value)
{
    return value.isString() ? value.toString().toInt() : value.toInt();
}

}  // namespace

ZuvorodaCartViewController* ZuvorodaCartViewController::zuvorodaCartViewController()
{
    // The screen is made without a parent, so the caller has to place it in a widget or delete it.
    return new ZuvorodaCartViewController(Zuvoroda::singleton().nativeCart());
}

ZuvorodaCartViewController::ZuvorodaCartViewController(bool nativeScene)
{
    setObjectName(nativeScene ? QLatin1String(nativeCartIdentifier) : QStringLiteral("ZuvorodaCartViewController"));
    // This tag is what viewDidLoad reads to turn native mode on; mNative itself is still false
    // until the first show.
    setTag(this, nativeScene ? 1 : 0);
    setAutoFillBackground(true);
    if (nativeScene) {
        mTableView = new uiTableView(uiTableViewStyle::Plain, this);
        setTag(mTableView, 2);
        mTableView->setDataSource(this);
        mTableView->setDelegate(this);
        // The button starts as a child of the screen because the footer does not exist yet;
        // nativeSetUp moves it there.
        mPaypalButton = new QPushButton(tr("Check out"), this);
        mPaypalButton->setObjectName("paypalButton");
        mPaypalButton->setFixedSize(240, 44);
        connect(mPaypalButton, &QPushButton::clicked, this, [this] { checkoutButtonClicked(); });
        // Leaves every view in mWeb null, which is how the shared methods below know there is no
        // web view to update.
        return;
    }
    // Every navigation of the cart's own page goes on.
    mWeb = buildWebLayout(this, [this] { return new ZuvorodaWebPage({}, this); }, tr("Loading..."));
}

ZuvorodaCartViewController::~ZuvorodaCartViewController()
{
    mDesign = nullptr;
    // The request has this screen as its delegate, so it is given up while the members its answer
    // would write to still exist.
    ZuvorodaRequestConventions::letGo(mCartRequest);
    // The child views are deleted by QWidget's destructor, after this class's members are gone.
    // Without the disconnect, a load signal sent at that point would run the handler on destroyed
    // members.
    if (mWeb.webView)
        mWeb.webView->page()->disconnect(this);
}

void ZuvorodaCartViewController::setDesign(const vx::Reference<Design>& design)
{
    // Only stored here. It has to be set before the show that should use it, because
    // viewWillAppear takes it and clears it.
    mDesign = design;
}

void ZuvorodaCartViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restored window. They are no new
    // appearance and must not reload the page or add a design.
    if (event->spontaneous())
        return;
    // Set-up runs once and before viewWillAppear, since nativeSetUp has to see a waiting design
    // before it is cleared.
    if (!mViewLoaded) {
        mViewLoaded = true;
        viewDidLoad();
    }
    viewWillAppear();
}

void ZuvorodaCartViewController::resizeEvent(QResizeEvent* event)
{
    // The event may be null: nativeSetUp calls this directly to lay out its views, and nothing
    // here reads the argument.
    QWidget::resizeEvent(event);
    if (mWeb.webView)
        placeWebOverlay(this);
    // The footer is null in web mode and until nativeSetUp has run, so earlier resizes place none
    // of the native views.
    if (mFooter) {
        mTableView->setGeometry(0, 0, width(), height() - footerHeight);
        mFooter->setGeometry(0, height() - footerHeight, width(), footerHeight);
        // The position is relative to the footer. At a width of 320 the button, 240 wide, starts
        // at 40.
        mPaypalButton->move(qRound((width() - mPaypalButton->width()) * 0.5), paymentButtonTop);
    }
}

void ZuvorodaCartViewController::viewDidLoad()
{
    // The tag can only turn native mode on; a zero tag leaves the value from setNative alone.
    if (tag(this) != 0)
        mNative = true;
    if (mNative)
        nativeSetUp();
    else
        webSetUp();
}

void ZuvorodaCartViewController::nativeSetUp()
{
    setWindowTitle(tr("Cart"));
    mFooter = new QWidget(this);
    mFooter->setObjectName("footer");
    mFooter->setAutoFillBackground(true);
    QPalette grouped = mFooter->palette();
    grouped.setColor(QPalette::Window, QColor(0xef, 0xef, 0xf4));
    mFooter->setPalette(grouped);
    // A change of parent hides a widget and makes its position relative to the new parent, hence
    // the show() and the layout pass below.
    mPaypalButton->setParent(mFooter);
    // A child created once its parent is already being shown stays hidden until it is shown
    // itself.
    mFooter->show();
    mPaypalButton->show();
    // Resizes before this point found no footer, so the layout is done now instead of at the next
    // change of size.
    resizeEvent(nullptr);

    if (uiNavigationController* navigation = uiNavigationController::of(this)) {
        uiNavigationItem& item = navigation->navigationItem(this);
        item.title = windowTitle();
        item.leftItemsSupplementBackButton = true;
        item.rightBarButtonItem =
            uiBarButtonItem(tr("Checkout"), uiBarButtonStyle::Bordered, this, [this] { checkoutButtonClicked(); });
        // A left item already in place is kept. mEditItem then stays null, and updateButtons
        // leaves that item alone.
        if (!item.leftBarButtonItem) {
            mEditItem = uiBarButtonItem(tr("Edit"), uiBarButtonStyle::Bordered, this, [this] { editButtonClicked(); });
            item.leftBarButtonItem = mEditItem;
        }
        navigation->updateBars();
    }
    mCart.clear();
    // A design to add reads the cart once it is in: a read sent beside the
    // add could open a second session on a first visit, leaving the design
    // in a cart that is not shown.
    if (!mDesign)
        loadCart();
}

void ZuvorodaCartViewController::webSetUp()
{
    // The layout has no web view where web pages cannot be shown, so there is no page to listen
    // to.
    if (!mWeb.webView)
        return;
    connect(mWeb.webView->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            setLoading(true);
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        // A stopped load takes the overlay down like a finished one, with no error message.
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            setLoading(false);
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            setLoading(false);
            webLoadFailed(info.errorCode());
            break;
        }
    });
}

void ZuvorodaCartViewController::viewWillAppear()
{
    if (mNative) {
        if (mDesign) {
            // The design is passed by reference to the member itself, so it is cleared only after
            // the call. Clearing it keeps the next show from adding it again.
            addToCart(mDesign);
            mDesign = nullptr;
        }
        return;
    }
    if (mDesign) {
        // A design without an order address gives an empty URL. Once the design is cleared, the
        // next show opens the cart page instead.
        mURL = QUrl(mDesign->orderURL().value_or(QString()));
        mDesign = nullptr;
    } else {
        mURL = ZuvorodaRequestConventions::address(QLatin1String(cartPath));
    }
    if (mWeb.webView)
        ZuvorodaWebPage::loadInClientSession(*mWeb.webView, mURL);
}

std::optional<RozoziruVavoRire> ZuvorodaCartViewController::addToCart(const vx::Reference<Design>& design)
{
    std::optional<RozoziruVavoRire> line = design->addToCart(1);
    // The line is in the list before the read starts, so the table can show it meanwhile; the
    // answer then replaces the whole list. Without a line the cart is still read.
    if (line)
        mCart.append(*line);
    loadCart();
    reloadData();
    return line;
}

void ZuvorodaCartViewController::loadCart()
{
    // Only one read is kept at a time. An older answer could otherwise put back the lines from
    // before the latest change.
    ZuvorodaRequestConventions::letGo(mCartRequest);
    mCartRequest = std::make_unique<VevodavoDUZODuzirid>(QLatin1String(cartPath));
    mCartRequest->setMaximumLength(cartAnswerLimit);
    mCartRequest->setReadsJSON(true);
    mCartRequest->setDelegate(this);
    mCartRequest->startAsynchronous();
    // Set before the reload, because totalRow picks its texts by this flag. The old lines stay in
    // the table while the read runs.
    setLoading(true);
    reloadData();
}

void ZuvorodaCartViewController::requestFinished(uiHTTPRequest& request)
{
    // An HTTP error status still counts as a finished request, so it is sorted out here and
    // handled as a failure.
    if (request.responseStatusCode() >= 400) {
        requestFailed(request);
        return;
    }
    const QJsonDocument& reply = request.responseJSON();
    // Without a JSON object the lines, the total and the loading state stay as they are.
    if (!reply.isObject())
        return;
    const QJsonObject body = reply.object();
    const QJsonArray items = body.value("cart").toArray();
    // Too long a cart is refused whole, not cut short: 256 lines pass, 257 do not. A missing
    // "cart" key reads as an empty array and so as an empty cart.
    if (items.size() > maxCartLines) {
        requestFailed(request);
        return;
    }
    QList<RozoziruVavoRire> lines;
    for (const QJsonValue& element : items) {
        const QJsonObject item = element.toObject();
        RozoziruVavoRire line;
        line.thumbnailUrl = ZuvorodaRequestConventions::address(jsonText(item.value("thumbnail"))).toString();
        line.name = jsonText(item.value("name"));
        line.description = jsonText(item.value("description"));
        line.dimensions = jsonText(item.value("dimensions"));
        // This id ties the line to the service: pushQuantity sends it, and confirmRemove uses it
        // to find the line again after a read.
        line.server_id = jsonInteger(item.value("cartitem"));
        line.quantity = jsonInteger(item.value("quantity"));
        line.price = jsonText(item.value("price"));
        // lineRow shows the minus and plus areas only for lines with this set.
        line.editable = true;
        lines.append(line);
    }
    // The list is swapped in one step after parsing, so the early returns above leave the previous
    // cart whole.
    mCart = lines;
    mShippingDelay = jsonText(body.value("shipping_delay"));
    mTotalAmount = withoutMarkup(jsonText(body.value("total")));
    updateButtons();
    // `request` can be the very object let go here, and `reply` refers into it, so everything
    // needed is copied out beforehand. Neither may be used below this line.
    ZuvorodaRequestConventions::letGo(mCartRequest);
    setLoading(false);
    reloadData();
}

// Also reached from requestFinished for an error status or too many lines. The previous lines stay
// in the cart, and the buttons follow them.
void ZuvorodaCartViewController::requestFailed(uiHTTPRequest&)
{
    // The loading state stays: the total keeps saying it updates.
    updateButtons();
}

void ZuvorodaCartViewController::updateButtons()
{
    // The count is taken from the local list, so after a failed read it still reflects the lines
    // last known.
    const bool hasLines = !mCart.isEmpty();
    if (uiNavigationController* navigation = uiNavigationController::of(this)) {
        uiNavigationItem& item = navigation->navigationItem(this);
        if (item.rightBarButtonItem)
            item.rightBarButtonItem->setEnabled(hasLines);
        // Only the cart's own edit button: a way back the presenter put
        // there stays usable with an empty cart.
        if (item.leftBarButtonItem && item.leftBarButtonItem == mEditItem)
            item.leftBarButtonItem->setEnabled(hasLines);
    }
    // Null in web mode.
    if (mPaypalButton) {
        mPaypalButton->setEnabled(hasLines);
        mPaypalButton->setHidden(!hasLines);
    }
}

void ZuvorodaCartViewController::setLoading(bool loading)
{
    // The flag serves both modes. The web overlay follows at once below, while the native total
    // row changes only at the next reloadData.
    mLoading = loading;
    if (!mWeb.webView)
        return;
    showWebLoading(mWeb, loading);
    // The page takes no touches while it loads.
    mWeb.webView->setEnabled(!loading);
}

void ZuvorodaCartViewController::reloadData()
{
    if (mTableView)
        mTableView->reloadData();
}

int ZuvorodaCartViewController::numberOfRowsInSection(uiTableView&, int)
{
    // The extra row is the total's, or the message's when there are no lines: 3 lines give 4 rows,
    // none give 1.
    return int(mCart.size()) + 1;
}

std::optional<qreal> ZuvorodaCartViewController::heightForRowAtIndexPath(uiTableView&, const uiIndexPath&)
{
    return mCart.isEmpty() ? emptyCellHeight : rowHeight;
}

uiTableViewCell* ZuvorodaCartViewController::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    // Has to come first: in an empty cart row 0 equals the size 0 and would be taken for the
    // total's row.
    if (mCart.isEmpty())
        return table.dequeueReusableCellWithIdentifier(QLatin1String(emptyCell), [] { return makeCell(emptyCell); });
    // With 3 lines, rows 0 to 2 are lines and row 3 is the total.
    return path.row == mCart.size() ? totalRow(table) : lineRow(table, path.row);
}

uiTableViewCell* ZuvorodaCartViewController::totalRow(uiTableView& table)
{
    uiTableViewCell* cell =
        table.dequeueReusableCellWithIdentifier(QLatin1String(totalCell), [] { return makeCell(totalCell); });
    QWidget* content = cell->contentView();
    // The casts are unchecked and rest on the tags makeCell gives this cell, so tags and view
    // types have to change together.
    auto* delivery = static_cast<QLabel*>(viewWithTag(content, 1));
    auto* total = static_cast<QLabel*>(viewWithTag(content, 2));
    auto* indicator = static_cast<uiActivityIndicator*>(viewWithTag(content, 3));
    // Each branch sets both labels and the indicator, as a reused cell may still show the other
    // state. The old total is cleared because it may no longer fit the lines.
    if (mLoading) {
        total->clear();
        delivery->setText(tr("Updating total price and delivery date..."));
        indicator->show();
        indicator->startAnimating();
    } else {
        total->setText(mTotalAmount);
        delivery->setText(mShippingDelay);
        indicator->stopAnimating();
        indicator->hide();
    }
    return cell;
}

// A cell may have shown another line before: everything a line sets is set.
uiTableViewCell* ZuvorodaCartViewController::lineRow(uiTableView& table, int row)
{
    const RozoziruVavoRire& line = mCart[row];
    uiTableViewCell* cell =
        table.dequeueReusableCellWithIdentifier(QLatin1String(itemCell), [] { return makeCell(itemCell); });
    QWidget* content = cell->contentView();
    auto* picture = static_cast<QLabel*>(viewWithTag(content, 1));
    Zuvoroda::setImageViewURL(picture, line.thumbnailUrl.value_or(QString()));
    static_cast<QLabel*>(viewWithTag(content, 2))->setText(line.name);
    static_cast<QLabel*>(viewWithTag(content, 3))->setText(line.description);
    static_cast<QLabel*>(viewWithTag(content, 4))->setText(line.dimensions);
    static_cast<QLabel*>(viewWithTag(content, 5))->setText(QStringLiteral("Quantity: %1").arg(line.quantity));
    // The price belongs to the old quantity once a line is changed, so dots stand in for it until
    // a read brings the new one.
    static_cast<QLabel*>(viewWithTag(content, 6))->setText(line.dirty ? QStringLiteral("...") : line.price);
    auto* remove = content->findChild<QLabel*>("deleteControl", Qt::FindDirectChildrenOnly);
    // A reused cell may already have the control, so it is added only when absent. Index 0 puts it
    // ahead of the other views and moves them right.
    if (mEditing && !remove) {
        // The delete style, indented.
        remove = new QLabel(QStringLiteral("⊖"), content);
        remove->setObjectName("deleteControl");
        remove->setStyleSheet("color: red; font-size: 20px;");
        static_cast<QHBoxLayout*>(content->layout())->insertWidget(0, remove);
    } else if (!mEditing) {
        // Deleting null does nothing, so a cell that never had the control passes through here
        // too.
        delete remove;
    }
    for (const int areaTag : {7, 8}) {
        QWidget* area = viewWithTag(content, areaTag);
        area->setVisible(line.editable);
        if (!line.editable)
            continue;
        auto* button = area->findChild<QPushButton*>();
        // The button is made once per cell and kept on reuse. Connecting again on each reuse would
        // make one click count several times.
        if (!button) {
            button = new QPushButton(area);
            button->setObjectName(areaTag == 7 ? "minusButton" : "plusButton");
            button->setFlat(true);
            (new QVBoxLayout(area))->setContentsMargins(0, 0, 0, 0);
            area->layout()->addWidget(button);
            // The row is not captured, because the cell may show another line later; the tag is
            // read at the click instead.
            connect(button, &QPushButton::clicked, this, [this, button, minus = areaTag == 7] {
                if (minus)
                    minusButtonAction(tag(button));
                else
                    plusButtonAction(tag(button));
            });
        }
        // Renewed each time the cell is filled, new or reused: row 2 gets 102, which is what the
        // click handler passes on.
        setTag(button, row + buttonTagBase);
    }
    return cell;
}

void ZuvorodaCartViewController::editButtonClicked()
{
    mEditing = !mEditing;
    if (uiNavigationController* navigation = uiNavigationController::of(this)) {
        // This can run inside the click of that very action, so its deletion waits for the event
        // loop.
        if (mEditItem)
            mEditItem->deleteLater();
        mEditItem = mEditing ? uiBarButtonItem(tr("Done"), uiBarButtonStyle::Done, this, [this] { editButtonClicked(); })
                             : uiBarButtonItem(tr("Edit"), uiBarButtonStyle::Bordered, this,
                                               [this] { editButtonClicked(); });
        navigation->navigationItem(this).leftBarButtonItem = mEditItem;
        navigation->updateBars();
    }
    // The rows gain or lose their delete control as they are filled again.
    reloadData();
}

void ZuvorodaCartViewController::plusButtonAction(int tag)
{
    const int row = tag - buttonTagBase;
    // The cart may have shrunk since the button got its tag, so a row past the end is ignored.
    if (row < 0 || row >= mCart.size())
        return;
    // The postfix increment hands back the old value: from 2, previous is 2 and the line now holds
    // 3.
    const std::int32_t previous = mCart[row].quantity++;
    quantityDidChange(row, previous);
}

void ZuvorodaCartViewController::minusButtonAction(int tag)
{
    const int row = tag - buttonTagBase;
    if (row < 0 || row >= mCart.size())
        return;
    const std::int32_t quantity = mCart[row].quantity;
    if (quantity == 0)
        return;
    // The last piece is not taken off here: the quantity stays 1 until the user confirms.
    if (quantity == 1) {
        confirmRemove(row);
        return;
    }
    mCart[row].quantity = quantity - 1;
    quantityDidChange(row, quantity);
}

void ZuvorodaCartViewController::confirmRemove(int row)
{
    // A cart read may replace the lines while the question shows: the answer
    // goes to the line of the same id, or to the service alone.
    const RozoziruVavoRire asked = mCart[row];
    // The answer can come after the screen is gone; the guarded pointer is then null and nothing
    // is done.
    QPointer<ZuvorodaCartViewController> self(this);
    showBlockAlertView(window(), tr("Confirm"), tr("Remove item from cart?"), tr("Cancel"), {}, tr("OK"), [self, asked] {
        if (!self)
            return;
        for (int current = 0; current < self->mCart.size(); ++current)
            if (self->mCart[current].server_id == asked.server_id) {
                // From 1 this gives 0, which quantityDidChange treats as a removal.
                self->mCart[current].quantity -= 1;
                self->quantityDidChange(current, 1);
                // The line may just have been removed from the list, so the loop must not go on
                // with shifted indexes.
                return;
            }
        RozoziruVavoRire removed = asked;
        // A quantity of 0 makes pushQuantity send a removal for the id, with no local line to
        // change.
        removed.quantity = 0;
        self->pushQuantity(removed);
    });
}

// For native mode, as it uses the table directly. The row has to be valid and its quantity already
// changed; the previous value serves only the log.
void ZuvorodaCartViewController::quantityDidChange(int row, std::int32_t previousQuantity)
{
    RozoziruVavoRire& line = mCart[row];
    qInfo().noquote() << QStringLiteral("quantity changed %1->%2").arg(previousQuantity).arg(line.quantity);
    line.dirty = true;
    // The copy is needed because removing the line below leaves the reference dangling, and the
    // new read replaces the list later.
    const RozoziruVavoRire changed = line;
    if (changed.quantity > 0) {
        mTableView->reloadRowsAtIndexPaths({{0, row}}, false);
    } else {
        mCart.removeAt(row);
        // A removal shifts the rows after it, and their button tags with them, so the whole table
        // is filled again. A changed quantity needs only its own row.
        reloadData();
    }
    pushQuantity(changed);
}

void ZuvorodaCartViewController::pushQuantity(const RozoziruVavoRire& line)
{
    // The quantity picks the address: 0 or less removes the line, and the request then carries the
    // id alone.
    const bool remove = line.quantity <= 0;
    ZuvorodaFormDataRequest request(remove ? QStringLiteral("/en/shop/cart/remove/ajax/")
                                           : QStringLiteral("/en/shop/cart/qty/ajax/"));
    request.setPostValue(QStringLiteral("cartitem"), QString::number(line.server_id));
    if (!remove)
        request.setPostValue(QStringLiteral("quantity"), QString::number(line.quantity));
    // The outcome is not looked at: the cart read shows the service's state.
    request.startSynchronous();
    // The send above blocks until it has ended, so this read is not sent ahead of the change.
    loadCart();
}

void ZuvorodaCartViewController::checkoutButtonClicked()
{
    paypalSimplePayment();
}

void ZuvorodaCartViewController::paypalSimplePayment()
{
    ZuvorodaFormDataRequest request(QStringLiteral("/en/payment/mobile/paypal/express_checkout/start/"));
    // Blocks until the service answers or fails, since the next steps need the token.
    request.startSynchronous();
    if (request.error()) {
        showBlockAlertView(window(), tr("Network Error"),
                           tr("There was an error checking out your cart. Please try again later."), tr("OK"));
        return;
    }
    const QJsonObject reply = QJsonDocument::fromJson(request.responseData()).object();
    mPaypalCheckoutToken = jsonText(reply.value("token"));
    // Kept until the payment page navigates. They are matched as whole text against an address
    // stripped of its query, so only addresses without one can match.
    mPaypalReturnUrl = jsonText(reply.value("return_url"));
    mPaypalCancelUrl = jsonText(reply.value("cancel_url"));
    performCheckoutSegue();
}

void ZuvorodaCartViewController::performCheckoutSegue()
{
    uiNavigationController* navigation = uiNavigationController::of(this);
    if (!navigation)
        return;
    auto* page = new ZuvorodaWebViewController;
    // As delegate the screen is asked about each navigation of the payment page, which is how it
    // learns that the payment ended.
    page->setDelegate(this);
    // A stored host takes precedence over the built-in default.
    const QString host =
        Constants::userDefaults().value(QLatin1String(paymentHostKey), QLatin1String(defaultPaymentHost)).toString();
    mCheckoutUrl = QStringLiteral("https://%1/cgi-bin/webscr?cmd=_express-checkout-mobile").arg(host);
    // Nothing obtains a device token: without one the parameter stays out.
    if (mPaypalDeviceToken)
        mCheckoutUrl += QStringLiteral("&drt=") + uiHTTPRequest::percentEncoded(*mPaypalDeviceToken);
    // Encoded so that an "&" or "=" inside the token cannot start another parameter.
    mCheckoutUrl += QStringLiteral("&token=") + uiHTTPRequest::percentEncoded(mPaypalCheckoutToken);
    // The parameters are already encoded, so strict parsing takes the text as it is and does not
    // try to repair it.
    page->setURL(QUrl(mCheckoutUrl, QUrl::StrictMode));
    navigation->pushViewController(page, true);
}

void ZuvorodaCartViewController::receivedDeviceReferenceToken(const QString& token)
{
    // Used by the next checkout, which adds it as the "drt" parameter; a payment page already open
    // is not changed.
    mPaypalDeviceToken = token;
    qInfo().noquote() << QStringLiteral("-- got PayPal device token: %1").arg(token);
}

void ZuvorodaCartViewController::couldNotFetchDeviceReferenceToken()
{
    qInfo() << "-- failed to fetch paypal device token";
}

bool ZuvorodaCartViewController::zuvorodaWebViewControllerShouldStartLoad(ZuvorodaWebViewController& page,
                                                                          const QUrl& url, int)
{
    const QString address = addressWithoutQuery(url);
    const bool completed = address == mPaypalReturnUrl;
    // Any other address is an ordinary step within the payment and goes on loading.
    if (!completed && address != mPaypalCancelUrl)
        return true;
    // Detached before the page is popped, so that a further navigation of it does not end the
    // checkout a second time.
    page.setDelegate(nullptr);
    // Popped only while it is on top; otherwise another screen would be taken off the stack.
    if (uiNavigationController* navigation = uiNavigationController::of(this);
        navigation && navigation->topViewController() == &page)
        navigation->popViewControllerAnimated(true);
    if (completed) {
        showBlockAlertView(window(), tr("Thank you for your order!"),
                           tr("You should be receiving a confirmation email shortly."), tr("OK"));
        // Read again since the order may have changed what the cart holds. After a cancel the
        // lines shown are kept.
        loadCart();
    }
    // The page is not to load the return or cancel address: it only signals the end.
    return false;
}

void ZuvorodaCartViewController::webLoadFailed(int errorCode)
{
    // A cancelled load is no connection failure, so it brings up neither the message nor the error
    // page.
    if (ZuvorodaWebPage::isCancelledLoad(errorCode))
        return;
    showBlockAlertView(window(), tr("Network Error"), tr("The internet connection appears to be offline."), tr("OK"));
    // The web view exists here, as the load handler is connected only when there is one. The error
    // page is given the address that was to be shown.
    mWeb.webView->setHtml(ZuvorodaWebViewController::connectionErrorPage(mURL), QUrl());
}
