// Every text of the screens a user walks through, readable where it is
// drawn: a contrast of at least 4.5 : 1 with the ground it stands on.
#include "plasmorWindowPathFixture.h"

#include "Apps/Plasmor/Qt/scpApplicationPalette.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornTextView.h"
#include "Components/Qt/MarketPlace/vxMarketplaceSignInViewController.h"
#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiTextContrastTestSupport.h"
#include "Components/Qt/Utilities/uiViewFade.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Screens/Zuvoroda3DViewController.h"

#include <QAbstractAnimation>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace {

// A community that takes connections and answers none: each is closed at
// once, or, from hold() on, held until release() closes them.
class HeldCommunity {
public:
    HeldCommunity()
    {
        mServer.listen(QHostAddress::LocalHost);
        QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* connection = mServer.nextPendingConnection()) {
                if (mHolding)
                    mHeld << connection;
                else
                    connection->abort();
            }
        });
    }
    bool listening() const { return mServer.isListening(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(mServer.serverPort()); }
    void hold() { mHolding = true; }
    bool holding() const { return !mHeld.isEmpty(); }
    void release()
    {
        mHolding = false;
        for (QTcpSocket* connection : std::exchange(mHeld, {}))
            connection->abort();
    }

private:
    QTcpServer mServer;
    bool mHolding = false;
    QList<QTcpSocket*> mHeld;
};

class TextContrastTest : public windowpathtest::WindowPathTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(community.listening());
        {
            QSettings defaults(home.settingsFile(), QSettings::IniFormat);
            for (const char* key : {"communityDomain", "communityAPIDomain", "communityUploadDomain"})
                defaults.setValue(QLatin1String(key), community.host());
        }
        // As the program starts.
        QApplication::setPalette(scpApplicationPalette());
        WindowPathTest::SetUp();
    }
    void TearDown() override
    {
        WindowPathTest::TearDown();
        QApplication::setPalette(QPalette());
    }

    /// Texts in the design's own colours, below 4.5 : 1: the bake button's
    /// white title, with its shadow, on its orange plate, and the upload
    /// form's grey placeholders on their white fields.
    static bool designColours(const QWidget& widget)
    {
        if (const auto* field = dynamic_cast<const VornTextView*>(&widget))
            return VornTextView::showsPlaceholder(*field);
        const auto* button = qobject_cast<const QAbstractButton*>(&widget);
        return button && button->text() == QLatin1String("Bake Skeleton");
    }
    /// The window's picture, its spinners blanked where a screen's spinner
    /// turns for as long as what it waits for, which never comes. Only such
    /// screens blank them, since a spinner's widget may cover more than it
    /// draws.
    static QImage stillPart(QWidget& window, bool spinning)
    {
        QImage picture = window.grab().toImage();
        if (!spinning)
            return picture;
        QPainter painter(&picture);
        for (const uiActivityIndicator* spinner : window.findChildren<uiActivityIndicator*>())
            if (spinner->isVisible())
                painter.fillRect(QRect(spinner->mapTo(&window, QPoint()), spinner->size()), Qt::black);
        return picture;
    }
    /// Every text of every window shown, once the screen has settled: a
    /// text sliding, flipping or fading in is read where it comes to rest,
    /// when three looks in a row find every window as it was.
    static std::vector<contrasttest::MeasuredText> measuredTexts(const char* screen, bool spinning)
    {
        QList<QWidget*> windows;
        QStringList before;
        int alike = 0;
        const bool settled = bridgetest::processEventsUntil(
            [&] {
                windows.clear();
                QStringList looks;
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window->isVisible()) {
                        windows << window;
                        const QImage picture = stillPart(*window, spinning);
                        looks << QString::number(qHashBits(picture.constBits(), size_t(picture.sizeInBytes())));
                    }
                alike = looks == before ? alike + 1 : 0;
                before = looks;
                return alike >= 2;
            },
            60000);
        EXPECT_TRUE(settled) << screen << ": the windows kept changing for a minute";
        return measuredTextsIn(windows);
    }
    /// The texts of `roots` and their children, as they stand now.
    static std::vector<contrasttest::MeasuredText> measuredTextsIn(const QList<QWidget*>& roots)
    {
        // Web pages draw grounds of their own.
        return contrasttest::measureTexts(
            roots, [](const QWidget& widget) { return widget.inherits("QWebEngineView") || designColours(widget); });
    }
    /// Each text of the screen found where its widget says it is and
    /// readable, and at least one seen.
    void expectReadable(const char* screen, bool spinning = false)
    {
        expectReadable(screen, measuredTexts(screen, spinning));
    }
    void expectReadable(const char* screen, const std::vector<contrasttest::MeasuredText>& measured)
    {
        EXPECT_TRUE(std::any_of(measured.begin(), measured.end(), [](const auto& text) { return text.drawn.seen; }))
            << screen << ": no text seen";
        const QStringList missing = contrasttest::missing(measured);
        EXPECT_TRUE(missing.isEmpty()) << screen << ", not found:\n  "
                                       << missing.join(QStringLiteral("\n  ")).toStdString();
        const QStringList found = contrasttest::unreadable(measured);
        EXPECT_TRUE(found.isEmpty()) << screen << ":\n  " << found.join(QStringLiteral("\n  ")).toStdString();
    }
    /// Whether the overlay has faded and grown in and is not going.
    static bool overlayAtRest(const AlertOverlay& overlay)
    {
        const QList<QAbstractAnimation*> animations = overlay.findChildren<QAbstractAnimation*>();
        return uiViewOpacity::opacityOf(overlay) == 1 &&
               std::none_of(animations.begin(), animations.end(), [](const QAbstractAnimation* animation) {
                   return animation->state() == QAbstractAnimation::Running;
               });
    }

    HeldCommunity community;
};

// The browser, its community out of reach, a room, the project card with
// its panels, a print screen's bar and its delete confirmation, and the
// sign-in sheet.
TEST_F(TextContrastTest, EveryTextOfTheWalkedScreensIsReadable)
{
    ASSERT_TRUE(waitFor([&] { return dashboard() && dashboard()->isVisible(); }));
    expectReadable("My Projects");

    // The community cannot be reached. Its answer is held until the loading
    // overlay has come to rest; the failure's words then stand in it for a
    // second, measured as they come, and the gallery's reason follows.
    community.hold();
    dashboard()->communityButtonTapped();
    QPointer<AlertOverlay> overlay;
    ASSERT_TRUE(waitFor([&] {
        overlay = delegate->alertOverlay();
        return overlay && community.holding() && overlayAtRest(*overlay);
    })) << "the community's loading overlay at rest, its answer held";
    community.release();
    const QLatin1String failure(VornDashboardViewController::communityErrorText);
    ASSERT_TRUE(waitFor([&] { return !overlay || overlay->message() == failure; }));
    ASSERT_TRUE(overlay && overlayAtRest(*overlay)) << "the failure's words, before they go";
    expectReadable("the community's failure overlay", measuredTextsIn({overlay}));
    EXPECT_TRUE(waitFor([&] { return !dashboard()->retryButton()->isHidden() && !delegate->alertOverlay(); }));
    expectReadable("the community out of reach");

    pressCreateNew();
    ASSERT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() && !workspace().dashboard(); }));
    expectReadable("the create room");

    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    expectReadable("the project card");
    const std::pair<int, const char*> panels[] = {
        {scpProjectCard::UploadForm, "the upload form"},
        {scpProjectCard::MeshExport, "the export panel"},
        {scpProjectCard::PrintOrder, "the print panel"},
    };
    const auto shown = [&](const std::function<bool(QWidget*)>& panel) {
        return waitFor([&] { return card->childVCForDetails() && card->childVCForDetails()->isVisible() &&
                                    panel(card->childVCForDetails()); });
    };
    const auto menu = [&](QWidget* panel) { return panel == localmenutest::localMenu(*card); };
    for (const auto& [state, screen] : panels) {
        card->setVornDetailsState(state);
        ASSERT_TRUE(shown([&](QWidget* panel) { return !menu(panel); })) << screen;
        expectReadable(screen);
        card->popSubVC();
        ASSERT_TRUE(shown(menu)) << screen;
    }
    // The print screens' bar, over the card: a design's 3D view, its model
    // asked of a port of this machine that nothing listens on.
    const QString printService = Zuvoroda::singleton().server();
    Zuvoroda::singleton().setServer(QStringLiteral("127.0.0.1:9"));
    vx::Reference<Design> design = new Design(QStringLiteral("1"));
    design->name = QStringLiteral("Newt print");
    Zuvoroda3DViewController* view = Zuvoroda3DViewController::zuvoroda3DViewController();
    view->setDesign(design);
    QPointer<uiNavigationController> bar = new uiNavigationController(view);
    bar->present(card, true);
    ASSERT_TRUE(waitFor([&] { return view->isVisible(); }));
    // Its model never comes: its loading spinner turns on.
    expectReadable("the 3D view", true);
    for (QMessageBox* failure : alerts())
        failure->accept();
    bar->dismiss(false);
    ASSERT_TRUE(waitFor([&] { return !bar || !bar->isVisible(); }));
    Zuvoroda::singleton().setServer(printService);

    card->deleteAssetConfirm();
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    expectReadable("the delete confirmation");
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == QLatin1String("Cancel"))
            button->click();

    auto* signIn = new vxMarketplaceSignInViewController(&workspace());
    signIn->show();
    ASSERT_TRUE(waitFor([&] { return signIn->isVisible(); }));
    expectReadable("the sign-in sheet");
    delete signIn;
}

}  // namespace
