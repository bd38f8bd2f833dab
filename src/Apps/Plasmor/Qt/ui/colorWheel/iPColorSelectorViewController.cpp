/*
 * Runs the colour picker panel, which shows either the swatch grid or the colour wheel beside a
 * column of buttons. It stands between those views and a delegate: updateCurrentColor pulls the
 * delegate's colour and passes it on to both views, while colorWasSelected carries a chosen colour
 * the other way. Which view or slider set is shown is not stored in a member but read from the
 * widgets' hidden flags. Edited swatches are saved when the panel hides or the application goes to
 * the background.
 */
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSelectorViewController.h"

#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSelectorView.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSliderSet.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorWheelView.h"
#include "Framework/Platform/Window/akAppDelegate.h"

#include <QPainter>
#include <QSettings>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

enum class iPPickerIcon { Palette, Wheel, Picker, Alpha, RGB, HSB };

// The panel's button pictures, drawn rather than loaded.
QIcon iPPickerButtonIcon(iPPickerIcon kind)
{
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 200, 200), 1.5));
    painter.setBrush(QColor(50, 50, 50));
    painter.drawRoundedRect(QRectF(1, 1, 38, 38), 6, 6);
    switch (kind) {
    case iPPickerIcon::Palette:
        // The remainder gives the column and the quotient the row: i = 5 is column 2, row 1, drawn
        // at (26, 17).
        for (int i = 0; i < 9; ++i)
            painter.fillRect(QRectF(8 + 9 * (i % 3), 8 + 9 * (i / 3), 7, 7), QColor::fromHsv(40 * i, 200, 230));
        break;
    case iPPickerIcon::Wheel:
        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < 12; ++i) {
            painter.setPen(QPen(QColor::fromHsv(30 * i, 200, 230), 6, Qt::SolidLine, Qt::FlatCap));
            // drawArc counts in sixteenths of a degree, hence the factor 16; twelve arcs of 30
            // degrees close the ring. The flat caps let neighbours meet without overlapping.
            painter.drawArc(QRectF(9, 9, 22, 22), 30 * 16 * i, 30 * 16);
        }
        break;
    case iPPickerIcon::Picker:
        painter.setPen(QPen(QColor(230, 230, 230), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(12, 28), QPointF(26, 14));
        painter.setBrush(QColor(230, 230, 230));
        painter.drawEllipse(QPointF(28, 12), 4, 4);
        break;
    case iPPickerIcon::Alpha:
        // Adding the row number shifts the pattern by one on each row: i = 0 is even and i = 4,
        // right below it, gives 5, so the two differ in colour.
        for (int i = 0; i < 16; ++i)
            painter.fillRect(QRectF(8 + 6 * (i % 4), 8 + 6 * (i / 4), 6, 6),
                             (i + i / 4) % 2 ? Qt::white : Qt::lightGray);
        break;
    case iPPickerIcon::RGB:
    case iPPickerIcon::HSB:
        painter.setPen(QColor(230, 230, 230));
        painter.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, kind == iPPickerIcon::RGB ? "RGB" : "HSL");
        break;
    }
    return QIcon(picture);
}

QToolButton* iPPickerButton(QWidget* parent, iPPickerIcon kind, const QString& name, int y)
{
    auto* button = new QToolButton(parent);
    button->setIcon(iPPickerButtonIcon(kind));
    button->setIconSize(QSize(40, 40));
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    button->setGeometry(30, y, 48, 48);
    return button;
}

void iPPickerStoreView(int view)
{
    // The toggle passes 1 for the swatches and 2 for the wheel. Without an application delegate
    // the choice is not stored.
    if (akAppDelegate* app = akAppDelegate::appDelegate())
        app->userDefaults().setValue(QStringLiteral("colorViewKey"), view);
}

// The dimming cover: black at an animated opacity.
class iPPickerDimView : public QWidget {
public:
    using QWidget::QWidget;
    void setAlpha(qreal alpha)
    {
        mAlpha = alpha;
        update();
    }
    qreal alpha() const { return mAlpha; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, mAlpha)); }

private:
    qreal mAlpha = 0;
};

void iPPickerAnimateDim(iPPickerDimView* dim, qreal to, std::function<void()> done = {})
{
    auto* fade = new QVariantAnimation(dim);
    fade->setDuration(200);
    // Starting from the present opacity lets a new fade carry on from wherever an earlier one has
    // got to, without a jump.
    fade->setStartValue(dim->alpha());
    fade->setEndValue(to);
    QObject::connect(fade, &QVariantAnimation::valueChanged, dim,
                     [dim](const QVariant& alpha) { dim->setAlpha(alpha.toReal()); });
    if (done)
        QObject::connect(fade, &QVariantAnimation::finished, dim, std::move(done));
    // The fade is a child of the cover, and the cover is the context of both connections, so
    // deleting the cover ends the fade and no callback reaches a dead widget.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

// The slider sets are children of the placeholder and the placeholder is a child of the wheel, so
// they hide along with it. Members are initialised in the order the class declares them, so the
// wheel, the placeholder and the sets must be declared in that order.
iPColorSelectorViewController::iPColorSelectorViewController(QWidget* parent)
    : QWidget(parent), mColorSelectorView(new iPColorSelectorView(iPColorWheelView::size.width(), this)),
      mColorWheelView(new iPColorWheelView(this)), mSlidersPlaceholderView(new QWidget(mColorWheelView)),
      mRGBSlidersView(new iPColorSliderSet({QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")},
                                           mSlidersPlaceholderView)),
      mHSBSlidersView(new iPColorSliderSet({QStringLiteral("H"), QStringLiteral("S"), QStringLiteral("L")},
                                           mSlidersPlaceholderView)),
      mShowPaletteButton(iPPickerButton(this, iPPickerIcon::Wheel, QStringLiteral("Wheel"), 20)),
      mColorPickerButton(iPPickerButton(this, iPPickerIcon::Picker, QStringLiteral("Picker"), 100)),
      mAlphaSwatchButton(iPPickerButton(this, iPPickerIcon::Alpha, QStringLiteral("Transparent"), 180)),
      mSlidersButton(iPPickerButton(this, iPPickerIcon::HSB, QStringLiteral("HSB"), 260))
{
    resize(size);
    mColorWheelView->move(120, 5);
    mColorSelectorView->move(120, 5);
    // The swatches come first: the paint room raises the picker as its
    // swatch palette, with the swatches' prompt.
    mColorWheelView->hide();
    mSlidersPlaceholderView->setGeometry(QRect(QPoint(300, 110), iPColorSliderSet::size));
    // The RGB set stays shown, which matches the slider button's first picture: it offers the
    // other set.
    mHSBSlidersView->hide();
    mColorWheelView->setSliderSets(mRGBSlidersView, mHSBSlidersView);
    mColorWheelView->setController(this);
    mColorSelectorView->setController(this);
    connect(mShowPaletteButton, &QToolButton::clicked, this, [this] { toggleColorWheelSwatches(); });
    connect(mColorPickerButton, &QToolButton::clicked, this, [this] { colorPicker(); });
    connect(mAlphaSwatchButton, &QToolButton::clicked, this, [this] { alphaWasSelected(); });
    connect(mSlidersButton, &QToolButton::clicked, this, [this] { toggleColorSliders(); });
    // The delegate tells of quitting and minimising too, which not every
    // desktop reports as an application state.
    mBackgroundObserver = akNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(akAppDidEnterBackgroundNotification),
        [this](const akNotification&) { mColorSelectorView->saveColorsToDefaults(); });
}

iPColorSelectorViewController::~iPColorSelectorViewController()
{
    // The observer's callback holds this object, so it must be gone before the swatch view is
    // destroyed.
    akNotificationCenter::defaultCenter().removeObserver(mBackgroundObserver);
}

void iPColorSelectorViewController::setDelegate(iPColorSelectorViewControllerDelegate* delegate)
{
    mDelegate = delegate;
    updateCurrentColor();
}

void iPColorSelectorViewController::updateCurrentColor()
{
    // The colour is stored before the views are told, because the swatch view answers by asking
    // its controller for it. Without a delegate the last colour stays.
    if (mDelegate)
        mCurrentColor = mDelegate->colorSelectorGetCurrentColor();
    mColorWheelView->updateCurrentColor();
    mColorSelectorView->updateCurrentColor();
}

void iPColorSelectorViewController::colorWasSelected(const QColor& colour)
{
    mCurrentColor = colour;
    if (mDelegate)
        mDelegate->colorSelectorColorWasSelected(colour);
    // Only the swatch bar is refreshed here. After a tap on a swatch, the swatch view itself calls
    // updateCurrentColor next, and that brings the wheel up to date.
    mColorSelectorView->updateCurrentColor();
}

void iPColorSelectorViewController::alphaWasSelected()
{
    // Transparent is black with zero alpha, and it takes the same path to the delegate as any
    // other chosen colour.
    colorWasSelected(QColor::fromRgbF(0, 0, 0, 0));
}

void iPColorSelectorViewController::colorPicker()
{
    if (mDelegate)
        mDelegate->colorSelectorColorPickerWasSelected();
}

void iPColorSelectorViewController::toggleColorWheelSwatches()
{
    // isHidden tells whether this view itself was hidden. isVisible would be false for both views
    // while the panel is off screen, and the toggle would then go the wrong way.
    const bool showWheel = !mColorSelectorView->isHidden();
    if (showWheel) {
        mColorSelectorView->hide();
        mColorWheelView->show();
        mColorWheelView->updateCurrentColor();
        iPPickerStoreView(2);
    } else {
        mColorWheelView->hide();
        mColorSelectorView->show();
        iPPickerStoreView(1);
        mColorSelectorView->updateCurrentColor();
    }
    // As the sliders' button, it offers the view that is not shown.
    mShowPaletteButton->setIcon(iPPickerButtonIcon(showWheel ? iPPickerIcon::Palette : iPPickerIcon::Wheel));
    mShowPaletteButton->setAccessibleName(showWheel ? QStringLiteral("Swatches") : QStringLiteral("Wheel"));
}

void iPColorSelectorViewController::toggleColorSliders()
{
    // The sets sit inside the wheel view, so this too must ask for the set's own flag, which holds
    // even while the wheel is hidden.
    const bool showHSB = !mRGBSlidersView->isHidden();
    mRGBSlidersView->setVisible(!showHSB);
    mHSBSlidersView->setVisible(showHSB);
    // The button offers the set that is not shown.
    mSlidersButton->setIcon(iPPickerButtonIcon(showHSB ? iPPickerIcon::RGB : iPPickerIcon::HSB));
    mSlidersButton->setAccessibleName(showHSB ? QStringLiteral("RGB") : QStringLiteral("HSB"));
}

void iPColorSelectorViewController::dimColorSelector(bool dim)
{
    if (dim) {
        if (mDimView)
            return;
        auto* cover = new iPPickerDimView(this);
        // The cover spans the whole panel and lies on top, so clicks land on it and not on the
        // buttons and views beneath.
        cover->setGeometry(rect());
        cover->show();
        cover->raise();
        mDimView = cover;
        iPPickerAnimateDim(cover, 0.5);
    } else if (mDimView) {
        auto* cover = static_cast<iPPickerDimView*>(mDimView);
        // Two calls to undim start two fades on the same cover, so the pointer is compared before
        // it is cleared.
        iPPickerAnimateDim(cover, 0, [this, cover] {
            if (mDimView == cover)
                mDimView = nullptr;
            // This runs inside a signal of the fade, which the cover owns; deleting the cover at
            // once would destroy the fade while it is still emitting.
            cover->deleteLater();
        });
    }
}

void iPColorSelectorViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The delegate's colour may have changed while the panel was hidden, so it is read again at
    // each showing.
    updateCurrentColor();
}

void iPColorSelectorViewController::hideEvent(QHideEvent* event)
{
    // Dropping a colour on a swatch does not save it, so hiding the panel is one of the two
    // moments when edits reach the user defaults. Nothing is written when the swatches are
    // unchanged.
    mColorSelectorView->saveColorsToDefaults();
    QWidget::hideEvent(event);
}
