/*
 * Builds and paints one cell of a strip: a background, a selected layer over it, and a content
 * view with a picture and a name plate. Appearance comes from one shared HierarchyCellLook that
 * the static setters fill without touching existing cells; the constructor reads it, and applyLook
 * reads its colours and images again on setActive. The plate wraps its own text through
 * hierarchyCellLabelLines, and a long press on the content view leads to the delete callback.
 */
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"

#include "Components/Qt/HierarchyNavigator/HierarchyLongPress.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>

namespace {

struct HierarchyCellLook {
    QColor defaultColor = Qt::black;
    QImage defaultImage;
    QImage selectedImage;
    QColor activeColor = Qt::darkGray;
    QImage activeImage;
    QImage labelImage;
    QMarginsF contentInset;
    QFont labelFont = [] {
        QFont font;
        font.setPixelSize(13);
        return font;
    }();
};

// Built on first use, because the default font needs the application object, which may not exist
// while globals are initialised.
HierarchyCellLook& hierarchyCellLook()
{
    static HierarchyCellLook look;
    return look;
}

}  // namespace

QStringList hierarchyCellLabelLines(const QString& text, const QFont& font, int width)
{
    constexpr int kMaxLines = 2;
    QTextLayout layout(text, font);
    QTextOption wrapping(Qt::AlignCenter);
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's text range is read and before the next
        // createLine, which continues where this line ended.
        line.setLineWidth(width);
        if (lines.size() == kMaxLines - 1) {
            // The last allowed line takes all the remaining text, not just its wrapped part, so
            // elidedText can see whether more follows. If "Big Red House Garden" breaks after
            // "Red", line two is "House Garden", cut only when wider than `width`.
            const QString rest = text.mid(line.textStart()).trimmed();
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

/// The name plate: its text centred in at most two lines.
class HierarchyCellLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QStringList lines = hierarchyCellLabelLines(text(), font(), contentsRect().width());
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        // With no word-wrap flag, drawText breaks only at the joined newlines, so the two-line
        // limit holds.
        painter.drawText(contentsRect(), Qt::AlignCenter, lines.join(QLatin1Char('\n')));
    }
};

/// A colour with a picture stretched over it.
class HierarchyCellBackground : public QWidget {
public:
    using QWidget::QWidget;

    // Sets what is painted and leaves visibility alone. The name hides QWidget::show() on this
    // type, so setVisible is used to reveal it.
    void show(const QColor& color, const QImage& image)
    {
        mColor = color;
        mImage = image;
        update();
    }

    void showImage(const QImage& image)
    {
        mImage = image;
        update();
    }
    const QImage& image() const { return mImage; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), mColor);
        if (!mImage.isNull())
            painter.drawImage(rect(), mImage);
    }

private:
    QColor mColor = Qt::transparent;
    QImage mImage;
};

// Members are initialised in the order the class declares them, and the picture, plate and
// recogniser are handed mContentView, so it must stay declared before them. Creation order also
// stacks the content above both backgrounds.
HierarchyCell::HierarchyCell(const QRect& frame, QWidget* parent)
    : QWidget(parent), mBackground(new HierarchyCellBackground(this)),
      mSelectedBackground(new HierarchyCellBackground(this)), mContentView(new QWidget(this)),
      mCellImage(new QLabel(mContentView)), mCellLabel(new HierarchyCellLabel(mContentView)),
      mLongPress(new HierarchyLongPress(mContentView, [this](HierarchyLongPress::State state) {
          if (state == HierarchyLongPress::State::Began && mDeleteBlock)
              mDeleteBlock(*this);
      }))
{
    setGeometry(frame);
    const HierarchyCellLook& look = hierarchyCellLook();
    const QRectF b(QPointF(0, 0), QSizeF(frame.size()));
    const QMarginsF& inset = look.contentInset;
    for (QWidget* view : {static_cast<QWidget*>(mBackground), static_cast<QWidget*>(mSelectedBackground), mContentView})
        view->setGeometry(rect());
    mSelectedBackground->hide();

    mCellImage->setGeometry(QRectF(b.x() + inset.left(), b.y() + inset.top(), b.width() - inset.left() - inset.right(),
                                   b.height() - inset.top() - inset.bottom())
                                .toRect());
    mCellImage->setAlignment(Qt::AlignCenter);

    // The plate fills the lower half inside the inset: a 100 x 80 cell with an inset of 5 all
    // round gets a plate at (5, 40), 90 x 35.
    mCellLabel->setGeometry(QRectF(b.x() + inset.left(), b.height() / 2, b.width() - inset.left() - inset.right(),
                                   b.height() / 2 - inset.bottom())
                                .toRect());
    mCellLabel->setAutoFillBackground(true);
    QPalette palette = mCellLabel->palette();
    palette.setBrush(QPalette::Window,
                     look.labelImage.isNull() ? QBrush(QColor(0, 0, 0, 128)) : QBrush(look.labelImage));
    palette.setColor(QPalette::WindowText, Qt::white);
    mCellLabel->setPalette(palette);
    mCellLabel->setFont(look.labelFont);
    mCellLabel->setAlignment(Qt::AlignCenter);
    mCellLabel->setWordWrap(true);
    mCellLabel->setText(QStringLiteral("Default"));
    mCellLabel->raise();

    mLongPress->setEnabled(false);
    applyLook();
}

QWidget* HierarchyCell::backgroundView() const
{
    return mBackground;
}

QWidget* HierarchyCell::selectedBackgroundView() const
{
    return mSelectedBackground;
}

const QImage& HierarchyCell::backgroundImage() const
{
    return mBackground->image();
}

void HierarchyCell::setBackgroundImage(const QImage& image)
{
    mBackground->showImage(image);
}

void HierarchyCell::setActive(bool active)
{
    mActive = active;
    applyLook();
}

// Replaces the contents of both backgrounds, including an image from setBackgroundImage. An active
// cell gets an empty selected layer, so selecting it changes nothing on screen.
void HierarchyCell::applyLook()
{
    const HierarchyCellLook& look = hierarchyCellLook();
    mCellImage->setVisible(!mActive);
    if (mActive) {
        mBackground->show(look.activeColor, look.activeImage);
        mSelectedBackground->show(Qt::transparent, {});
    } else {
        mBackground->show(look.defaultColor, look.defaultImage);
        mSelectedBackground->show(Qt::transparent, look.selectedImage);
    }
}

void HierarchyCell::setDeleteBlock(DeleteBlock block)
{
    mDeleteBlock = std::move(block);
    // Tests the member, since `block` has already been moved from.
    mLongPress->setEnabled(bool(mDeleteBlock));
}

void HierarchyCell::setSelected(bool selected)
{
    mSelected = selected;
    mSelectedBackground->setVisible(selected);
}

void HierarchyCell::resizeEvent(QResizeEvent* event)
{
    // The backgrounds and content follow the cell; the plate keeps its
    // height and its distance from the bottom and grows with the width.
    for (QWidget* view : {static_cast<QWidget*>(mBackground), static_cast<QWidget*>(mSelectedBackground), mContentView})
        view->setGeometry(rect());
    // The old size is invalid in the first event Qt sends on showing the cell; the constructor has
    // placed the plate by then, so it must not shift. Later, growing from 100 x 80 to 120 x 100
    // takes a plate at (5, 40), 90 x 35, to (5, 60), 110 x 35.
    if (event->oldSize().isValid()) {
        const QSize change = event->size() - event->oldSize();
        const QRect plate = mCellLabel->geometry();
        mCellLabel->setGeometry(plate.x(), plate.y() + change.height(), plate.width() + change.width(), plate.height());
    }
}

void HierarchyCell::setDefaultColor(const QColor& color)
{
    hierarchyCellLook().defaultColor = color;
}

void HierarchyCell::setDefaultImage(const QImage& image)
{
    hierarchyCellLook().defaultImage = image;
}

void HierarchyCell::setSelectedImage(const QImage& image)
{
    hierarchyCellLook().selectedImage = image;
}

void HierarchyCell::setActiveColor(const QColor& color)
{
    hierarchyCellLook().activeColor = color;
}

void HierarchyCell::setActiveImage(const QImage& image)
{
    hierarchyCellLook().activeImage = image;
}

void HierarchyCell::setLabelImage(const QImage& image)
{
    hierarchyCellLook().labelImage = image;
}

// Only the constructor reads the inset, so existing cells keep their layout.
void HierarchyCell::setContentInset(const QMarginsF& inset)
{
    hierarchyCellLook().contentInset = inset;
}

void HierarchyCell::setLabelFont(const QFont& font)
{
    hierarchyCellLook().labelFont = font;
}
