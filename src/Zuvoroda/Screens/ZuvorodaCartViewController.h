// ZuvorodaCartViewController, the print service's cart: its lines, their
// quantities and the express checkout, natively or as the service's page.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Qt/Utilities/uiHTTPRequest.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/RozoziruVavoRire.h"
#include "Zuvoroda/Screens/ZuvorodaCartStoryboard.h"
#include "Zuvoroda/Screens/ZuvorodaWebViewController.h"

#include <QAction>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QWebEngineView;
class VevodavoDUZODuzirid;
class ZuvorodaFormDataRequest;
class uiActivityIndicator;

/// The mode is fixed when the screen first appears (its view loads): the
/// native table of lines (a row a line, then the total's, its rows made as
/// they come into view), or the service's mobile cart page. Either way the
/// screen lives in a navigation stack, whose top it may push the payment
/// page on.
class ZuvorodaCartViewController : public QWidget,
                                   public uiHTTPRequestDelegate,
                                   public ZuvorodaWebViewControllerDelegate,
                                   private uiTableViewDataSource,
                                   private uiTableViewDelegate {
public:
    /// The user defaults' key of the payment provider's host.
    static constexpr char paymentHostKey[] = "PAYMENT_HOST";
    /// Its default: the provider's test host for mobile express checkout.
    static constexpr char defaultPaymentHost[] = "www.sandbox.paypal.com";
    static constexpr int emptyCellHeight = 192;
    /// What a reading of the cart takes: its JSON, read away from the main
    /// thread, and its lines; a cart past either stays loading.
    static constexpr qint64 cartAnswerLimit = qint64(256) << 10;
    static constexpr qsizetype maxCartLines = 256;

    /// A new cart: the native one when the client's switch is on, else the
    /// service's page.
    static ZuvorodaCartViewController* zuvorodaCartViewController();
    ~ZuvorodaCartViewController() override;

    /// Added (native) or ordered (web) when the screen first appears.
    void setDesign(const vx::Reference<Design>& design);
    const vx::Reference<Design>& design() const { return mDesign; }
    bool native() const { return mNative; }
    void setNative(bool native) { mNative = native; }
    bool loading() const { return mLoading; }
    const QList<RozoziruVavoRire>& cart() const { return mCart; }
    const QString& shippingDelay() const { return mShippingDelay; }
    const QString& totalAmount() const { return mTotalAmount; }
    /// The address of the page shown in web mode.
    const QUrl& URL() const { return mURL; }
    const QString& checkoutUrl() const { return mCheckoutUrl; }

    /// The line made from the design, appended to the cart, or none.
    std::optional<RozoziruVavoRire> addToCart(const vx::Reference<Design>& design);
    /// A fresh read of the cart; a read in flight is abandoned.
    void loadCart();
    /// Applies a quantity already changed on the line at `row`.
    void quantityDidChange(int row, std::int32_t previousQuantity);
    /// Sends the line's quantity, or its removal at 0, and reads the cart.
    void pushQuantity(const RozoziruVavoRire& line);
    /// The user's actions; the tag is the row plus 100.
    void plusButtonAction(int tag);
    void minusButtonAction(int tag);
    void editButtonClicked();
    void checkoutButtonClicked();
    /// Starts the express checkout and opens its payment page.
    void paypalSimplePayment();
    /// Hooks for a payment library.
    void receivedDeviceReferenceToken(const QString& token);
    void couldNotFetchDeviceReferenceToken();

    /// The payment page's navigations: its return and cancel addresses close
    /// it.
    bool zuvorodaWebViewControllerShouldStartLoad(ZuvorodaWebViewController& page, const QUrl& url,
                                                  int navigationType) override;
    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;

    /// The views of the layout; those of the other mode are null.
    uiTableView* tableView() const { return mTableView; }
    QPushButton* paypalButton() const { return mPaypalButton; }
    QWebEngineView* webView() const { return mWeb.webView; }
    uiActivityIndicator* loadingIndicator() const { return mWeb.loadingIndicator; }
    QLabel* loadingTextLabel() const { return mWeb.loadingTextLabel; }
    QWidget* loadingViewContainer() const { return mWeb.loadingViewContainer; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Builds the scene: native with a non-zero root tag.
    explicit ZuvorodaCartViewController(bool nativeScene);
    void viewDidLoad();
    void nativeSetUp();
    void webSetUp();
    void viewWillAppear();
    void setLoading(bool loading);
    /// The buttons follow the number of lines.
    void updateButtons();
    void reloadData();
    int numberOfRowsInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<qreal> heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    /// The row of the line at `row`, and the total's row.
    uiTableViewCell* lineRow(uiTableView& table, int row);
    uiTableViewCell* totalRow(uiTableView& table);
    void confirmRemove(int row);
    void performCheckoutSegue();
    void webLoadFailed(int errorCode);

    QList<RozoziruVavoRire> mCart;
    std::unique_ptr<VevodavoDUZODuzirid> mCartRequest;
    QString mShippingDelay, mTotalAmount;
    std::optional<QString> mPaypalDeviceToken;
    QString mPaypalCheckoutToken, mPaypalReturnUrl, mPaypalCancelUrl;
    QString mCheckoutUrl;
    QUrl mURL;
    bool mLoading = false;
    vx::Reference<Design> mDesign;
    bool mNative = false;
    bool mViewLoaded = false;
    bool mEditing = false;
    /// The left items the screen puts up itself; the presenter's own stays
    /// usable whatever the cart holds.
    QPointer<QAction> mEditItem;

    uiTableView* mTableView = nullptr;
    QPushButton* mPaypalButton = nullptr;
    QWidget* mFooter = nullptr;
    ZuvorodaCartStoryboard::WebLayout mWeb;
};
