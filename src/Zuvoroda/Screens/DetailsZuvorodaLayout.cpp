// The print panel's pages, and the intro picture it lays over the card's
// picture of the project.
#include "Apps/Plasmor/Qt/scpAppDelegate.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPropertyList.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Screens/DetailsZuvorodaViewController.h"
#include "Zuvoroda/Screens/ZuvorodaCardHost.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// Every page is laid out in these fixed coordinates, which match the size the panel's constructor
// gives itself; a change here has to be made there too.
constexpr int pageWidth = 320, pageHeight = 500;
// Indexed by size like sizeTitles and mSizeButtons, so the order has to stay Small, Medium, Large
// from index 0.
const char* const tabPictures[] = {"3dPrint_Tab_Small", "3dPrint_Tab_Medium", "3dPrint_Tab_Large"};
const char* const sizeTitles[] = {"Small", "Medium", "Large"};

// The name is checked before it becomes part of a path, since an intro entry may supply it. A
// refused name, or a picture that cannot be loaded, gives a null pixmap, which leaves the label
// that takes it blank.
QPixmap resourcePicture(const QString& name)
{
    return Zuvoroda::isResourceName(name) ? QPixmap(Zuvoroda::resourcePath(name + QStringLiteral(".png")))
                                          : QPixmap();
}

// The pages lie on top of one another at the panel's origin, and setView picks the one that shows.
// They are deleted with the panel, their Qt parent.
QWidget* makePage(QWidget* panel, const char* name)
{
    auto* page = new QWidget(panel);
    page->setObjectName(QLatin1String(name));
    page->setGeometry(0, 0, pageWidth, pageHeight);
    return page;
}

// The frame is in page coordinates. pointSize is applied in pixels, so the text does not grow out
// of its frame with the screen's DPI as a point size would.
QLabel* makeLabel(QWidget* page, const QString& text, const QRect& frame, int pointSize, bool bold = false)
{
    // Prices and sizes are the service's.
    QLabel* label = uiPlainLabel(text, page);
    label->setGeometry(frame);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

// The title doubles as the object name, so the pages' Cancel buttons share one name. Only the
// prominent style has a disabled look, which Add to Cart needs while it waits for a price.
QPushButton* makeButton(QWidget* page, const QString& title, const QRect& frame, bool prominent)
{
    auto* button = new QPushButton(title, page);
    button->setObjectName(title);
    button->setGeometry(frame);
    // Without focus of its own a click leaves the keyboard in the name field, which is why
    // zuvorodaStartUploadTapped clears that focus itself.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        prominent ? QStringLiteral("QPushButton { color: white; border: 1px solid #113f7a; border-radius: 8px;"
                                   " background: #1a6cc0; } QPushButton:disabled { color: #8a8c92;"
                                   " background: #3a3b40; border-color: #1b1c1f; }")
                  : QStringLiteral("QPushButton { color: white; border: 1px solid #1b1c1f; border-radius: 8px;"
                                   " background: #3a3b40; } QPushButton:pressed { background: #2c6ad8; }"));
    return button;
}

// Removes the view wherever it stands.
void removeView(QWidget* view)
{
    // Null is let through because the panel can be destroyed before the pictures were made. Hiding
    // acts at once, while the deletion waits for the event loop, so a view may be removed from
    // within its own event.
    if (view) {
        view->hide();
        view->deleteLater();
    }
}

}  // namespace

void DetailsZuvorodaViewController::buildIntroView()
{
    mZuvorodaIntroView = makePage(this, "zuvorodaIntroView");
    mZuvorodaIntroHeaderText = makeLabel(mZuvorodaIntroView, {}, {16, 16, pageWidth - 32, 56}, 20, true);
    mZuvorodaIntroHeaderText->setObjectName(QStringLiteral("zuvorodaIntroHeaderText"));
    mZuvorodaIntroBodyText = new QTextBrowser(mZuvorodaIntroView);
    mZuvorodaIntroBodyText->setObjectName(QStringLiteral("zuvorodaIntroBodyText"));
    mZuvorodaIntroBodyText->setGeometry(16, 80, pageWidth - 32, 320);
    // Clear, not opaque, without a frame; links are decided by the panel.
    mZuvorodaIntroBodyText->setFrameShape(QFrame::NoFrame);
    mZuvorodaIntroBodyText->setStyleSheet(QStringLiteral("background: transparent;"));
    mZuvorodaIntroBodyText->viewport()->setAutoFillBackground(false);
    mZuvorodaIntroBodyText->setOpenLinks(false);
    connect(mZuvorodaIntroBodyText, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { shouldStartLoad(url, true); });
    connect(makeButton(mZuvorodaIntroView, QStringLiteral("Next"), {170, 424, 134, 44}, true), &QPushButton::clicked,
            this, [this] { zuvorodaIntroNextTapped(); });
    connect(makeButton(mZuvorodaIntroView, QStringLiteral("Cancel"), {16, 424, 134, 44}, false),
            &QPushButton::clicked, this, [this] { zuvorodaCancelTapped(); });
}

void DetailsZuvorodaViewController::buildStartView()
{
    mZuvorodaStartView = makePage(this, "zuvorodaStartView");
    makeLabel(mZuvorodaStartView, QStringLiteral("Name your Vexling"), {16, 16, pageWidth - 32, 32}, 20, true);
    makeLabel(mZuvorodaStartView,
              QStringLiteral("The print service shows this name on your design. Tap Start to prepare your "
                             "Vexling and upload it."),
              {16, 52, pageWidth - 32, 56}, 13);
    // Made before the text field so that it lies beneath it: siblings stack in order of creation.
    // The field is inset by 14 at the sides and 8 above and below, so it runs from 30 to 290
    // within 16 to 304.
    mZuvorodaModelNameFieldBackground = new QLabel(mZuvorodaStartView);
    mZuvorodaModelNameFieldBackground->setGeometry(16, 120, pageWidth - 32, 88);
    // "Card_Text_Cell" stretched with the cap insets top 16, left 18,
    // bottom 4, right 18.
    mZuvorodaModelNameFieldBackground->setStyleSheet(
        QStringLiteral("border-image: url(%1) 16 18 4 18 stretch; border-width: 16px 18px 4px 18px;")
            .arg(Zuvoroda::resourcePath(QStringLiteral("Card_Text_Cell.png"))));
    mZuvorodaModelNameField = new QPlainTextEdit(mZuvorodaStartView);
    mZuvorodaModelNameField->setObjectName(QStringLiteral("zuvorodaModelNameField"));
    mZuvorodaModelNameField->setGeometry(30, 128, pageWidth - 60, 72);
    mZuvorodaModelNameField->setFrameShape(QFrame::NoFrame);
    mZuvorodaModelNameField->setStyleSheet(QStringLiteral("background: transparent; color: black;"));
    mZuvorodaModelNameField->setPlaceholderText(QStringLiteral("My Vexling."));
    // A typed line break ends editing; it stays in the name.
    connect(mZuvorodaModelNameField->document(), &QTextDocument::contentsChange, this,
            [this](int position, int /*removed*/, int added) {
                // Only the inserted stretch is searched, so line breaks already in the name do not
                // end editing again. One character added at position 3 means looking at the fourth
                // character alone.
                const QString inserted = mZuvorodaModelNameField->toPlainText().mid(position, added);
                if (inserted.contains(QLatin1Char('\n')))
                    mZuvorodaModelNameField->clearFocus();
            });
    connect(makeButton(mZuvorodaStartView, QStringLiteral("Start"), {170, 424, 134, 44}, true), &QPushButton::clicked,
            this, [this] { zuvorodaStartUploadTapped(); });
    connect(makeButton(mZuvorodaStartView, QStringLiteral("Cancel"), {16, 424, 134, 44}, false),
            &QPushButton::clicked, this, [this] { zuvorodaCancelTapped(); });
}

void DetailsZuvorodaViewController::buildSummaryView()
{
    mZuvorodaSummaryView = makePage(this, "zuvorodaSummaryView");
    makeLabel(mZuvorodaSummaryView, QStringLiteral("Your 3D Print"), {16, 16, pageWidth - 32, 32}, 20, true);
    // Made before the tabs so that it lies behind them; the chosen tab turns transparent and lets
    // it through.
    mZuvorodaSizeBackgroundImage = new QLabel(mZuvorodaSummaryView);
    mZuvorodaSizeBackgroundImage->setGeometry(16, 64, pageWidth - 32, 44);
    mZuvorodaSizeBackgroundImage->setScaledContents(true);
    // (320 - 32) / 3 is 96, so the tabs start at 16, 112 and 208 and end at 304, flush with the
    // strip.
    const int tabWidth = (pageWidth - 32) / 3;
    for (int size = Small; size <= Large; ++size) {
        auto* button = new QPushButton(QLatin1String(sizeTitles[size]), mZuvorodaSummaryView);
        button->setObjectName(QLatin1String(sizeTitles[size]));
        button->setGeometry(16 + size * tabWidth, 64, tabWidth, 44);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { color: black; border: none; background: #8a8c92; }"));
        connect(button, &QPushButton::clicked, this, [this, button] { zuvorodaSizeChanged(button); });
        mSizeButtons[size] = button;
    }
    makeLabel(mZuvorodaSummaryView, QStringLiteral("Dimensions"), {16, 128, pageWidth - 32, 24}, 13, true);
    mZuvorodaObjectDimensionsInches = makeLabel(mZuvorodaSummaryView, {}, {16, 152, pageWidth - 32, 24}, 15);
    mZuvorodaObjectDimensionsInches->setObjectName(QStringLiteral("zuvorodaObjectDimensionsInches"));
    mZuvorodaObjectDimensionsMm = makeLabel(mZuvorodaSummaryView, {}, {16, 176, pageWidth - 32, 24}, 15);
    mZuvorodaObjectDimensionsMm->setObjectName(QStringLiteral("zuvorodaObjectDimensionsMm"));
    makeLabel(mZuvorodaSummaryView, QStringLiteral("Price"), {16, 216, pageWidth - 32, 24}, 13, true);
    mZuvorodaObjectPrice = makeLabel(mZuvorodaSummaryView, QStringLiteral("..."), {16, 240, pageWidth - 32, 32}, 22);
    mZuvorodaObjectPrice->setObjectName(QStringLiteral("zuvorodaObjectPrice"));
    connect(makeButton(mZuvorodaSummaryView, QStringLiteral("View in 3D"), {16, 300, pageWidth - 32, 44}, false),
            &QPushButton::clicked, this, [this] { didClick3DViewButton(); });
    mZuvorodaStorefrontButton = makeButton(mZuvorodaSummaryView, QStringLiteral("Visit the Storefront"),
                                           {16, 356, pageWidth - 32, 44}, false);
    // Read once, while the page is built: an opener set later does not bring the button into a
    // panel that already exists.
    mZuvorodaStorefrontButton->setVisible(hasStorefrontOpener());
    connect(mZuvorodaStorefrontButton, &QPushButton::clicked, this, [this] { zuvorodaStorefrontTapped(); });
    mZuvorodaAddToCartButton = makeButton(mZuvorodaSummaryView, QStringLiteral("Add to Cart"), {170, 424, 134, 44}, true);
    // Stays disabled until didFetchPriceInformation brings a price that is not empty.
    mZuvorodaAddToCartButton->setEnabled(false);
    connect(mZuvorodaAddToCartButton, &QPushButton::clicked, this, [this] { zuvorodaBuyTapped(); });
    connect(makeButton(mZuvorodaSummaryView, QStringLiteral("Cancel"), {16, 424, 134, 44}, false),
            &QPushButton::clicked, this, [this] { zuvorodaCancelTapped(); });
}

// Runs for a tapped tab and, with the Small button, from showUploadedDesign. A sender that is not
// among the tabs leaves the scale and the strip as they were.
void DetailsZuvorodaViewController::zuvorodaSizeChanged(QPushButton* sender)
{
    for (QPushButton* button : mSizeButtons)
        button->setStyleSheet(QStringLiteral("QPushButton { color: black; border: none; background: #8a8c92; }"));
    for (int size = Small; size <= Large; ++size) {
        if (sender != mSizeButtons[size])
            continue;
        // The scale has to be in the design before updateMaterialInfo below asks it for its box
        // and price.
        if (mUploadedDesign && mUploadedDesign->printingOptions)
            mUploadedDesign->printingOptions->scale = double(sizeScales[size]);
        mSizeBackgroundName = QLatin1String(tabPictures[size]);
        mZuvorodaSizeBackgroundImage->setPixmap(resourcePicture(mSizeBackgroundName));
    }
    // The chosen tab shows the strip behind it, in white.
    if (sender)
        sender->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"));
    updateMaterialInfo();
}

// Pages count from 1 and the list from 0, so page 2 reads entry 1. A number outside the list, or a
// list that cannot be read, gives an empty map and with it a blank header and body.
void DetailsZuvorodaViewController::showIntroEntry(std::uint32_t page)
{
    QString error;
    const QVariantList entries =
        uiHelpPropertyList::readArrayFile(Zuvoroda::resourcePath(QStringLiteral("3dPrintIntro.plist")), error);
    const QVariantMap entry = entries.value(int(page) - 1).toMap();
    mZuvorodaIntroHeaderText->setText(entry.value(QStringLiteral("header")).toString());
    mZuvorodaIntroBodyText->setHtml(getHTMLForText(entry.value(QStringLiteral("body")).toString()));
    if (page <= 3 && mZuvorodaIntroImageView)
        mZuvorodaIntroImageView->setPixmap(resourcePicture(entry.value(QStringLiteral("image")).toString()));
}

// Makes only what is missing, so it can run on each step through the pages. The views have no
// parent yet; layIntroPictureOverCard gives them one, and until then only removeIntroPictureViews
// deletes them.
void DetailsZuvorodaViewController::makeIntroPictureViews()
{
    if (!mZuvorodaIntroImageView) {
        // The first picture fixes the frame, and later ones are scaled into it.
        // deviceIndependentSize divides by the pixel ratio: 600 pixels at ratio 2 make a frame 300
        // wide.
        const QPixmap sizing = resourcePicture(QStringLiteral("3dPrint_ThingsToKnow_Image1"));
        mZuvorodaIntroImageView = new QLabel;
        mZuvorodaIntroImageView->setGeometry(QRect(QPoint(), sizing.deviceIndependentSize().toSize()));
        mZuvorodaIntroImageView->setScaledContents(true);
        mZuvorodaIntroImageView->setProperty("tag", pictureTag);
    }
    if (!mZuvorodaIntroDropShadowImageView) {
        const QPixmap shadow = resourcePicture(QStringLiteral("3dPrint_ThingsToKnow_ImageDropShadow"));
        mZuvorodaIntroDropShadowImageView = new QLabel;
        mZuvorodaIntroDropShadowImageView->setPixmap(shadow);
        mZuvorodaIntroDropShadowImageView->setGeometry(QRect(QPoint(), shadow.deviceIndependentSize().toSize()));
        mZuvorodaIntroDropShadowImageView->setProperty("tag", dropShadowTag);
    }
    if (!mZuvorodaIntroDropShadowContainerView) {
        mZuvorodaIntroDropShadowContainerView = new QWidget;
        mZuvorodaIntroDropShadowContainerView->setGeometry(mCard.leftSideImageView()->geometry());
        mZuvorodaIntroDropShadowContainerView->setStyleSheet(QStringLiteral("background: rgb(51, 51, 51);"));
        mZuvorodaIntroDropShadowContainerView->setAttribute(Qt::WA_StyledBackground);
        mZuvorodaIntroDropShadowContainerView->setProperty("tag", backingTag);
    }
}

void DetailsZuvorodaViewController::layIntroPictureOverCard()
{
    QLabel* picture = mCard.leftSideImageView();
    QWidget* parent = picture;
    QPoint centre;
    if (mCard.isShownByBrowser()) {
        // As children of the picture the views count from its corner: a 300 by 200 picture gives
        // the centre (149, 99), as QRect's centre rounds down.
        mZuvorodaIntroDropShadowContainerView->setGeometry(0, 0, picture->width(), picture->height());
        centre = mZuvorodaIntroDropShadowContainerView->geometry().center();
    } else {
        // Over the workspace the card's picture is the workspace's live
        // view, which lies under the main screen's view.
        const scpAppDelegate* app = scpAppDelegate::appDelegate();
        parent = app && app->mainView() ? app->mainView() : mCard.view();
        // The picture's geometry is relative to the card's container, so its centre goes through
        // screen coordinates to reach the parent's.
        centre = parent->mapFromGlobal(mCard.cardContainerView()->mapToGlobal(picture->geometry().center()));
    }
    // Each view is raised in turn, so the last one ends on top: backing, then shadow, then
    // picture.
    for (QWidget* view : {mZuvorodaIntroDropShadowContainerView.data(),
                          static_cast<QWidget*>(mZuvorodaIntroDropShadowImageView.data()),
                          static_cast<QWidget*>(mZuvorodaIntroImageView.data())}) {
        QRect frame = view->geometry();
        frame.moveCenter(centre);
        // setParent hides the widget and moves it to the new parent's corner, so the frame is set
        // and the view shown afterwards.
        view->setParent(parent);
        view->setGeometry(frame);
        view->show();
        view->raise();
    }
}

// Once laid out, the views belong to the card's picture or to the view behind it and not to the
// panel, so the destructor has to call this as well as page 4.
void DetailsZuvorodaViewController::removeIntroPictureViews()
{
    removeView(mZuvorodaIntroImageView);
    removeView(mZuvorodaIntroDropShadowImageView);
    removeView(mZuvorodaIntroDropShadowContainerView);
}
