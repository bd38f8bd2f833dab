// DetailsZuvorodaViewController, the project card's panel that orders a 3D
// print of the project: a short introduction, the model's name, the export
// and upload as a new design, then its dimensions and price by size, the
// cart and the 3D view.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignDelegate.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Zuvoroda/Designs/ZuvorodaDesignUpload.h"
#include "Zuvoroda/Screens/Zuvoroda3DViewController.h"
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"
#include "Zuvoroda/Screens/ZuvorodaStorefrontDelegates.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QUrl;
class ZuvorodaCardHost;

/// Pages: 0 (made), 1 to 4 the introduction, 5 the name, 6 the summary. The
/// card shows the panel, sets `zuvorodaIntroPage` (0, or 4 when the
/// introduction was seen) and calls `zuvorodaIntroNextTapped` once. Main
/// thread only.
class DetailsZuvorodaViewController : public QWidget,
                                      public DesignDelegate,
                                      public ZuvorodaDesignUploadDelegate,
                                      public Zuvoroda3DViewControllerDelegate,
                                      public ZuvorodaDesignDetailsViewControllerDelegate,
                                      public ZuvorodaFeaturedViewControllerDelegate {
public:
    /// The size tabs and the print scale each sets.
    enum Size { Small, Medium, Large };
    static constexpr float sizeScales[] = {3.0f, 4.0f, 6.0f};
    /// Tags of the intro picture's views laid over the card's picture.
    static constexpr int backingTag = 7654, dropShadowTag = 7655, pictureTag = 7656;

    /// The card is not owned and outlives the panel.
    explicit DetailsZuvorodaViewController(ZuvorodaCardHost& card, QWidget* parent = nullptr);
    /// Takes the intro picture's views off the card and the main screen.
    ~DetailsZuvorodaViewController() override;

    /// Where the card writes the archive the panel uploads: a folder of
    /// this run that only its user may enter, made on first use; empty when
    /// it cannot be made.
    static QString zuvorodaExportFolder();
    /// The partner tracking id sent with an upload: the TRACKID setting, or
    /// the application's own.
    static QString trackId();
    /// "%1.2f x %1.2f x %1.2finches" and "%1.0f x %1.0f x %1.0fmm" of a box
    /// given in `unit`.
    static QString inchesText(const Design::Box& box, const QString& unit);
    static QString millimetresText(const Design::Box& box, const QString& unit);
    /// The intro body as a page: white Avenir 12 on clear, blue links.
    static QString getHTMLForText(const QString& text);

    /// The storefront lives above this library: the program installs what
    /// opening it over `presenter` means. Without one the summary offers none.
    using StorefrontOpener = std::function<void(QWidget& presenter)>;
    static void setStorefrontOpener(StorefrontOpener opener);
    static bool hasStorefrontOpener();

    ZuvorodaCardHost& detailsDelegate() const { return mCard; }
    std::uint32_t zuvorodaIntroPage() const { return mZuvorodaIntroPage; }
    void setZuvorodaIntroPage(std::uint32_t page) { mZuvorodaIntroPage = page; }
    const vx::Reference<Design>& uploadedDesign() const { return mUploadedDesign; }
    ZuvorodaDesignUpload* uploadToZuvoroda() const { return mUploadToZuvoroda.get(); }
    ZuvorodaCartViewController* cartViewController() const { return mCartViewController; }
    Zuvoroda3DViewController* glViewController() const { return mGlViewController; }
    const vx::Reference<Design>& glviewDesign() const { return mGlviewDesign; }

    // The pages and their views.
    QWidget* zuvorodaIntroView() const { return mZuvorodaIntroView; }
    QWidget* zuvorodaStartView() const { return mZuvorodaStartView; }
    QWidget* zuvorodaSummaryView() const { return mZuvorodaSummaryView; }
    /// The page showing.
    QWidget* view() const { return mView; }
    QLabel* zuvorodaIntroHeaderText() const { return mZuvorodaIntroHeaderText; }
    QTextBrowser* zuvorodaIntroBodyText() const { return mZuvorodaIntroBodyText; }
    QLabel* zuvorodaIntroImageView() const { return mZuvorodaIntroImageView; }
    QPlainTextEdit* zuvorodaModelNameField() const { return mZuvorodaModelNameField; }
    QLabel* zuvorodaObjectDimensionsInches() const { return mZuvorodaObjectDimensionsInches; }
    QLabel* zuvorodaObjectDimensionsMm() const { return mZuvorodaObjectDimensionsMm; }
    QLabel* zuvorodaObjectPrice() const { return mZuvorodaObjectPrice; }
    QPushButton* zuvorodaAddToCartButton() const { return mZuvorodaAddToCartButton; }
    /// Shown only when a storefront opener is installed.
    QPushButton* zuvorodaStorefrontButton() const { return mZuvorodaStorefrontButton; }
    QPushButton* sizeButton(Size size) const { return mSizeButtons[size]; }
    /// The name of the tab strip picture showing.
    const QString& zuvorodaSizeBackgroundImage() const { return mSizeBackgroundName; }

    // Actions of the layout.
    void zuvorodaIntroNextTapped();
    void zuvorodaStartUploadTapped();
    void zuvorodaCancelTapped();
    /// A button that is none of the size tabs changes neither scale nor tab.
    void zuvorodaSizeChanged(QPushButton* sender);
    void zuvorodaBuyTapped();
    void didClick3DViewButton();
    void zuvorodaStorefrontTapped();

    /// The card's export is done: uploads the archive with the overlay.
    void performZuvorodaUploadProcess();
    void updateMaterialInfo();
    void show3DView();
    void dismiss3DView();
    void dismissCart();
    /// The overlay's cancel during the upload.
    void cancelUpload();
    /// A link tapped in the intro text opens in the browser; nothing else loads.
    bool shouldStartLoad(const QUrl& url, bool linkClicked);

    // The upload.
    void zuvorodaDesignUploadDidSucceed(ZuvorodaDesignUpload& upload, Design& design) override;
    void zuvorodaDesignUploadDidFail(ZuvorodaDesignUpload& upload, const uiHTTPError& error) override;
    /// The fraction of the archive sent; any thread.
    void setProgress(float progress);

    // The designs.
    void didFetchExtendedDesignInformation(Design& design) override;
    void failFetchExtendedDesignInformation(Design& design) override;
    void didFetchPriceInformation(Design& design, const QString& price) override;
    void didSyncOperationsWithServer(Design& design) override;
    void didUpdateMesh(Design& design, ZuvorodaMesh& mesh) override;
    void updateMeshProgress(Design& design, ZuvorodaMesh& mesh, float progress) override;

    // The 3D screen and the storefront's design page.
    void zuvoroda3DViewControllerDidFinishWithAction(Zuvoroda3DViewController& screen, int action) override;
    void zuvorodaDesignDetailsViewControllerDidBuyDesign(QWidget& page, Design& design) override;

private:
    class ProgressRelay;

    void buildIntroView();
    void buildStartView();
    void buildSummaryView();
    void setView(QWidget* page);
    /// The design of a finished upload on the summary, at the Small size.
    void showUploadedDesign(Design& design);
    void showIntroEntry(std::uint32_t page);
    void makeIntroPictureViews();
    void layIntroPictureOverCard();
    void removeIntroPictureViews();
    /// A new cart screen, given `design` to add unless it is null, in a
    /// navigation stack whose left button `leftTitle` dismisses it.
    uiNavigationController* presentCart(const vx::Reference<Design>& design, QWidget* presenter,
                                        const QString& leftTitle);
    static QString exportedArchivePath();
    static void deleteExportedArchive();

    ZuvorodaCardHost& mCard;
    vx::Reference<Design> mUploadedDesign;
    std::unique_ptr<ZuvorodaDesignUpload> mUploadToZuvoroda;
    std::unique_ptr<ProgressRelay> mProgressRelay;
    QPointer<ZuvorodaCartViewController> mCartViewController;
    QPointer<Zuvoroda3DViewController> mGlViewController;
    QPointer<uiNavigationController> mCartNavigation, mGlNavigation;
    vx::Reference<Design> mGlviewDesign;
    /// The 3D view was asked for and has not opened yet.
    bool mAwaiting3DView = false;
    std::uint32_t mZuvorodaIntroPage = 0;

    QWidget* mView = nullptr;
    QWidget* mZuvorodaIntroView = nullptr;
    QPointer<QLabel> mZuvorodaIntroImageView;
    QPointer<QLabel> mZuvorodaIntroDropShadowImageView;
    QPointer<QWidget> mZuvorodaIntroDropShadowContainerView;
    QLabel* mZuvorodaIntroHeaderText = nullptr;
    QTextBrowser* mZuvorodaIntroBodyText = nullptr;
    QWidget* mZuvorodaStartView = nullptr;
    QPlainTextEdit* mZuvorodaModelNameField = nullptr;
    QLabel* mZuvorodaModelNameFieldBackground = nullptr;
    QWidget* mZuvorodaSummaryView = nullptr;
    QLabel* mZuvorodaObjectDimensionsInches = nullptr;
    QLabel* mZuvorodaObjectDimensionsMm = nullptr;
    QLabel* mZuvorodaObjectPrice = nullptr;
    QPushButton* mZuvorodaAddToCartButton = nullptr;
    QPushButton* mZuvorodaStorefrontButton = nullptr;
    QPushButton* mSizeButtons[3] = {};
    QLabel* mZuvorodaSizeBackgroundImage = nullptr;
    QString mSizeBackgroundName;
};
