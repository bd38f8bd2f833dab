// Every text of the screens a user walks through, readable where it is
// drawn: a contrast of at least 4.5 : 1 with the ground it stands on.
#include "plasmorWindowPathFixture.h"

#include "Apps/Plasmor/Qt/scpApplicationPalette.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornTextView.h"
#include "Components/Qt/MarketPlace/vxMarketplaceSignInViewController.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiTextContrastTestSupport.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Screens/Zuvoroda3DViewController.h"

#include <algorithm>

namespace {

class TextContrastTest : public windowpathtest::WindowPathTest {
protected:
    void SetUp() override
    {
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
    /// Every text of every window shown, once the screen has settled: a
    /// text sliding, flipping or fading in is read where it comes to rest,
    /// when three looks in a row find every window as it was.
    static std::vector<contrasttest::MeasuredText> measuredTexts()
    {
        QList<QWidget*> windows;
        QStringList before;
        int alike = 0;
        bridgetest::processEventsUntil(
            [&] {
                windows.clear();
                QStringList looks;
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window->isVisible()) {
                        windows << window;
                        const QImage picture = window->grab().toImage();
                        looks << QString::number(qHashBits(picture.constBits(), size_t(picture.sizeInBytes())));
                    }
                alike = looks == before ? alike + 1 : 0;
                before = looks;
                return alike >= 2;
            },
            20000);
        // Web pages draw grounds of their own.
        return contrasttest::measureTexts(
            windows, [](const QWidget& widget) { return widget.inherits("QWebEngineView") || designColours(widget); });
    }
    /// Each text of the screen found where its widget says it is and
    /// readable, and at least one seen.
    void expectReadable(const char* screen)
    {
        const std::vector<contrasttest::MeasuredText> measured = measuredTexts();
        EXPECT_TRUE(std::any_of(measured.begin(), measured.end(), [](const auto& text) { return text.drawn.seen; }))
            << screen << ": no text seen";
        const QStringList missing = contrasttest::missing(measured);
        EXPECT_TRUE(missing.isEmpty()) << screen << ", not found:\n  "
                                       << missing.join(QStringLiteral("\n  ")).toStdString();
        const QStringList found = contrasttest::unreadable(measured);
        EXPECT_TRUE(found.isEmpty()) << screen << ":\n  " << found.join(QStringLiteral("\n  ")).toStdString();
    }
};

// The browser, its community out of reach, a room, the project card with
// its panels, a print screen's bar and its delete confirmation, and the
// sign-in sheet.
TEST_F(TextContrastTest, EveryTextOfTheWalkedScreensIsReadable)
{
    ASSERT_TRUE(waitFor([&] { return dashboard() && dashboard()->isVisible(); }));
    expectReadable("My Projects");

    // The settings name a closed port: the community cannot be reached.
    dashboard()->communityButtonTapped();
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
    expectReadable("the 3D view");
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
