/*
 * Shows a grid of colour swatches under a bar with the current colour, and turns touches into
 * picking, storing or resetting colours. Touch and mouse events both feed touchBegan, touchMoved
 * and touchEnded, which share a few flags: whether a touch counts, whether it began on the bar,
 * and which chip is being dragged. The effect of a touch is decided at its end, unless the hold
 * timer fires first and cancels it. Colours live in one list that the chips mirror by index, so
 * code changing the list must update the chips as well.
 */
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSelectorView.h"

#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorChipView.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorPickerController.h"
#include "Framework/Platform/Window/akAppDelegate.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTouchEvent>
#include <QVariantAnimation>

#include <algorithm>

namespace {

const QString iPSwatchesKey = QStringLiteral("colorsKey");

// The built-in swatches on a 0 to 255 scale, in grid order.
constexpr unsigned char iPSwatchesBuiltIn[iPColorSelectorView::swatchCount][3] = {
    {239, 0, 7},    {200, 0, 7},    {207, 36, 8},    {212, 63, 7},    {219, 92, 7},    {227, 123, 8},   {233, 155, 9},
    {241, 188, 9},  {248, 223, 11}, {255, 255, 10},  {53, 255, 9},    {49, 238, 15},   {44, 214, 23},   {39, 191, 34},
    {34, 169, 45},  {28, 145, 58},  {23, 124, 72},   {17, 103, 86},   {11, 84, 101},   {8, 64, 116},    {20, 165, 255},
    {24, 142, 237}, {35, 120, 219}, {51, 97, 202},   {67, 77, 184},   {86, 57, 168},   {107, 38, 151},  {129, 14, 136},
    {152, 0, 120},  {175, 0, 105},  {255, 255, 255}, {220, 220, 220}, {186, 186, 186}, {154, 154, 154}, {123, 123, 123},
    {94, 94, 94},   {67, 67, 67},   {43, 43, 43},    {21, 21, 21},    {0, 0, 0},
};

// Null when there is no application delegate; loading then gives the built-in swatches and saving
// does nothing.
QSettings* iPSwatchesDefaults()
{
    akAppDelegate* app = akAppDelegate::appDelegate();
    return app ? &app->userDefaults() : nullptr;
}

QString iPSwatchesText(const QColor& colour)
{
    // Two digits for each channel keep the text at nine characters, as iPSwatchesColour demands:
    // opaque (239, 0, 7) becomes "#ef0007ff".
    return QString::asprintf("#%02x%02x%02x%02x", colour.red(), colour.green(), colour.blue(), colour.alpha());
}

// An invalid colour for anything but "#rrggbbaa".
QColor iPSwatchesColour(const QString& text)
{
    bool ok = false;
    const uint rgba = text.size() == 9 && text.startsWith(u'#') ? text.mid(1).toUInt(&ok, 16) : 0;
    if (!ok)
        return {};
    // Alpha is the lowest byte here, while Qt's own eight digit form puts it first, so the
    // channels are taken apart by hand.
    return QColor(static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xff),
                  static_cast<int>((rgba >> 8) & 0xff), static_cast<int>(rgba & 0xff));
}

}  // namespace

iPColorSelectorView::iPColorSelectorView(int width, QWidget* parent) : QWidget(parent), mLongPress(new QTimer(this))
{
    // The size must be set before loadColors, which works out the spacing from the width.
    resize(width, viewHeight);
    setAttribute(Qt::WA_AcceptTouchEvents);
    loadColors();
    mLongPress->setSingleShot(true);
    mLongPress->setInterval(longPressDelay);
    connect(mLongPress, &QTimer::timeout, this, [this] { resetToDefaults(); });
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 10; ++c) {
            // At the default width the step is 22 + 44 = 66, so columns start at 0, 66 and so on
            // to 594, and rows at 78, 144, 210 and 276. The last row ends at 320, inside the
            // height of 330.
            auto* chip = new iPColorChipView(QRect(static_cast<int>((mSpacing + chipSize) * c),
                                                   static_cast<int>(mSpacing + gridTop + (mSpacing + chipSize) * r),
                                                   chipSize, chipSize),
                                             this);
            chip->setColor(mColors[r * 10 + c]);
            mChips.append(chip);
        }
    }
    mCurrentColorChipRect = QRect(0, static_cast<int>(mSpacing), this->width(), chipSize);
    mCurrentColorChip = new iPColorChipView(mCurrentColorChipRect, this);
}

iPColorSelectorView::~iPColorSelectorView() = default;

QList<QColor> iPColorSelectorView::initDefaultColors()
{
    QList<QColor> colours;
    colours.reserve(swatchCount);
    for (const auto& rgb : iPSwatchesBuiltIn)
        colours.append(QColor::fromRgbF(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f));
    return colours;
}

void iPColorSelectorView::loadColors()
{
    mDirty = false;
    const QSettings* defaults = iPSwatchesDefaults();
    const QStringList stored = defaults ? defaults->value(iPSwatchesKey).toStringList() : QStringList();
    // Entries missing or unreadable take the built-in swatch of their place.
    mColors = initDefaultColors();
    bool anyStored = false;
    // The lower of the two counts keeps a stored list longer than the grid from writing past the
    // end of mColors.
    for (int i = 0; i < std::min<qsizetype>(stored.size(), swatchCount); ++i) {
        const QColor colour = iPSwatchesColour(stored[i]);
        if (colour.isValid()) {
            mColors[i] = colour;
            anyStored = true;
        }
    }
    // A list that is absent, wholly unreadable or of the wrong length counts as changed, so the
    // next save writes a full one. With 39 stored entries, for example, the last swatch is built
    // in and 40 are written back.
    if (!anyStored || stored.size() != swatchCount)
        mDirty = true;
    // For the default width, (638 - 440) / 9 = 22.
    mSpacing = (static_cast<float>(width()) - 10 * chipSize) / 9;
    mTapInCurrentColor = false;
    // This only forgets the dragged chip. A chip still lifted has to be deleted before the call,
    // as resetToDefaults does.
    mColorChipView = nullptr;
    mShrinkColorChipView = true;
    mTouchesStarted = false;
}

void iPColorSelectorView::saveColorsToDefaults()
{
    QSettings* defaults = iPSwatchesDefaults();
    // The flag stays set after a write, so later calls write again until loadColors clears it.
    if (!mDirty || !defaults)
        return;
    QStringList texts;
    for (const QColor& colour : mColors)
        texts.append(iPSwatchesText(colour));
    defaults->setValue(iPSwatchesKey, texts);
}

void iPColorSelectorView::updateSwatchColors()
{
    // loadColors changes only the list, so this must follow it for the new colours to be seen.
    for (int i = 0; i < swatchCount; ++i)
        mChips[i]->setColor(mColors[i]);
}

void iPColorSelectorView::updateCurrentColor()
{
    mCurrentColorChip->setColor(currentColor());
}

QColor iPColorSelectorView::currentColor() const
{
    return mController ? mController->getSelectedColor() : QColor();
}

int iPColorSelectorView::swatchIndexAt(QPointF point) const
{
    if (point.y() <= gridTop)
        return -1;
    const int cell = static_cast<int>(mSpacing + chipSize);
    // A row's band reaches half a gap beyond its chips: at the default spacing, row 1 has chips
    // from 144 to 188 and takes points from 133 up to 199.
    const int row = static_cast<int>((point.y() - gridTop - mSpacing / 2) / cell);
    const int column = static_cast<int>((point.x() - mSpacing / 2) / cell);
    if (row < 0 || row > 3 || column < 0 || column > 9)
        return -1;
    return row * 10 + column;
}

bool iPColorSelectorView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        const auto* touch = static_cast<QTouchEvent*>(event);
        const auto& points = touch->points();
        const QPointF first = points.isEmpty() ? QPointF() : points.front().position();
        if (event->type() == QEvent::TouchBegin)
            touchBegan(static_cast<int>(points.size()), first);
        else if (event->type() == QEvent::TouchUpdate)
            touchMoved(static_cast<int>(points.size()), first);
        else
            touchEnded(first);
        // Qt sends the updates and the end of a touch only to a widget that accepted its
        // beginning. Accepting also keeps Qt from turning the touch into mouse events, which would
        // run the same handlers twice.
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void iPColorSelectorView::mousePressEvent(QMouseEvent* event)
{
    touchBegan(1, event->position());
}

void iPColorSelectorView::mouseMoveEvent(QMouseEvent* event)
{
    touchMoved(1, event->position());
}

void iPColorSelectorView::mouseReleaseEvent(QMouseEvent* event)
{
    touchEnded(event->position());
}

void iPColorSelectorView::touchBegan(int touches, QPointF point)
{
    if (touches != 1)
        return;
    // A touch that begins with several fingers never sets this, so its end does nothing.
    mTouchesStarted = true;
    // Only a press that begins on the bar can become a drag; touchMoved and touchEnded both go by
    // this flag.
    if (QRectF(mCurrentColorChipRect).contains(point))
        mTapInCurrentColor = true;
    mPressPoint = point;
    mLongPress->start();
}

void iPColorSelectorView::touchMoved(int touches, QPointF point)
{
    // Press-and-hold allows a finger's jitter, no more.
    if ((point - mPressPoint).manhattanLength() > 10)
        mLongPress->stop();
    if (touches != 1 || !mTapInCurrentColor)
        return;
    // A drag goes in stages: the first move lifts a chip as large as the bar, the next starts
    // shrinking it to a swatch, and later ones just move it. The animation is a child of the chip,
    // so finding one means the shrink is already under way, and deleting the chip ends it.
    if (mColorChipView && mShrinkColorChipView) {
        if (!mColorChipView->findChild<QVariantAnimation*>()) {
            auto* shrink = new QVariantAnimation(mColorChipView);
            shrink->setDuration(150);
            shrink->setStartValue(QSizeF(mColorChipView->size()));
            shrink->setEndValue(QSizeF(chipSize, chipSize));
            iPColorChipView* chip = mColorChipView;
            connect(shrink, &QVariantAnimation::valueChanged, chip, [chip](const QVariant& size) {
                // The finger may move during the shrink, so each step resizes about the chip's
                // present centre and not the one it started from.
                const QPoint centre = chip->geometry().center();
                QRect frame(QPoint(), size.toSizeF().toSize());
                frame.moveCenter(centre);
                chip->setGeometry(frame);
            });
            connect(shrink, &QVariantAnimation::finished, this, [this, chip] {
                if (chip == mColorChipView)
                    mShrinkColorChipView = false;
                chip->update();
            });
            shrink->start(QAbstractAnimation::DeleteWhenStopped);
        }
    } else if (!mColorChipView) {
        mColorChipView = new iPColorChipView(mCurrentColorChipRect, this);
        mColorChipView->setColor(currentColor());
        mColorChipView->show();
        mColorChipView->raise();
        mShrinkColorChipView = true;
    }
    const QSize chip = mColorChipView->size();
    // The centre is clamped so that the chip stays inside the view: a 44 wide chip dragged to x =
    // 5 is centred at 22. While the chip is still as wide as the view, it can move only up and
    // down.
    const QPointF centre(std::min(std::max(point.x(), chip.width() / 2.0), width() - chip.width() / 2.0),
                         std::min(std::max(point.y(), chip.height() / 2.0), height() - chip.height() / 2.0));
    QRect frame = mColorChipView->geometry();
    frame.moveCenter(centre.toPoint());
    mColorChipView->setGeometry(frame);
}

void iPColorSelectorView::touchEnded(QPointF point)
{
    mLongPress->stop();
    // After a long press this is false, so lifting the finger neither picks nor stores a colour.
    if (mTouchesStarted) {
        const int index = swatchIndexAt(point);
        if (index >= 0 && mController) {
            if (mTapInCurrentColor) {
                // Dropping on a swatch changes only the list and the chip; the stored copy follows
                // at the next saveColorsToDefaults.
                mColors[index] = currentColor();
                mChips[index]->setColor(mColors[index]);
                mDirty = true;
            } else {
                mController->colorWasSelected(mColors[index]);
                mController->updateCurrentColor();
            }
        }
        delete mColorChipView;
        mColorChipView = nullptr;
        mTapInCurrentColor = false;
    }
    mTouchesStarted = false;
}

void iPColorSelectorView::resetToDefaults()
{
    // The press became a long press: the touch selects and drops nothing.
    delete mColorChipView;
    mColorChipView = nullptr;
    mTapInCurrentColor = false;
    mTouchesStarted = false;
    auto* alert = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Reset Colors"),
                                  QStringLiteral("Do you want to reset colors to factory defaults?"),
                                  QMessageBox::NoButton, this);
    // open() returns at once and no pointer to the alert is kept, so it has to delete itself when
    // closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* reset = alert->addButton(QStringLiteral("Reset"), QMessageBox::AcceptRole);
    connect(reset, &QPushButton::clicked, this, [this] {
        // The key goes first, so that loadColors finds nothing stored and falls back to the
        // built-in swatches. It then marks them as changed, and the next save writes them out.
        if (QSettings* defaults = iPSwatchesDefaults())
            defaults->remove(iPSwatchesKey);
        loadColors();
        updateSwatchColors();
    });
    alert->open();
}
