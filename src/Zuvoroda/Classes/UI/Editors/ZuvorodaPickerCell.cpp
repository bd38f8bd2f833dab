/*
 * Builds and fills table rows made of a thumbnail and a name, keeping no state outside the cell. A
 * row comes from dequeue, then takes setText and, if it has a picture, setImageURL, in that order,
 * because setText hides the thumbnail and drops any picture still waiting. The picture's address
 * waits in an event filter on the label until the label first paints.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaPickerCell.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace ZuvorodaPickerCell {

namespace {

constexpr int thumbnailSide = 40;

// Asks for the label's picture when the label first paints: a long list asks
// only for the pictures of the rows on show, and for the others as they are
// scrolled to.
class PictureWhenDrawn : public QObject {
public:
    PictureWhenDrawn(QLabel& label, const QString& url) : QObject(&label), mURL(url)
    {
        // forgetPicture finds the object by this name; without Q_OBJECT, findChild cannot tell the
        // class from a plain QObject.
        setObjectName(QStringLiteral("pictureWhenDrawn"));
        label.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed first so that the address is asked for once; deletion waits because the
            // object is still inside its own filter. Returning false lets the paint go on.
            watched->removeEventFilter(this);
            Zuvoroda::setImageViewURL(static_cast<QLabel*>(watched), mURL);
            deleteLater();
        }
        return false;
    }

private:
    QString mURL;
};

void forgetPicture(QLabel& label)
{
    // At most one waits on a label; with none, deleting null does nothing.
    delete label.findChild<PictureWhenDrawn*>(QStringLiteral("pictureWhenDrawn"), Qt::FindDirectChildrenOnly);
}

uiTableViewCell* make(const QString& identifier)
{
    auto* cell = new uiTableViewCell(identifier);
    auto* layout = new QHBoxLayout(cell->contentView());
    layout->setContentsMargins(10, 2, 10, 2);
    auto* image = new QLabel;
    image->setFixedSize(thumbnailSide, thumbnailSide);
    image->setScaledContents(true);
    // The tags are how image() and text() find the labels, so the setters need a cell built here.
    uiSetTag(image, imageTag);
    // Designs' and textures' names are the service's.
    QLabel* text = uiPlainLabel();
    uiSetTag(text, textTag);
    layout->addWidget(image);
    layout->addWidget(text, 1);
    return cell;
}

}  // namespace

uiTableViewCell* dequeue(uiTableView& table, const QString& identifier)
{
    return table.dequeueReusableCellWithIdentifier(identifier, [identifier] { return make(identifier); });
}

QLabel* image(const uiTableViewCell& cell)
{
    return uiViewWithTag<QLabel>(cell.contentView(), imageTag);
}

QLabel* text(const uiTableViewCell& cell)
{
    return uiViewWithTag<QLabel>(cell.contentView(), textTag);
}

void setText(uiTableViewCell& cell, const QString& value, qreal alpha)
{
    QLabel* label = text(cell);
    label->setText(value);
    QPalette palette = label->palette();
    QColor colour = palette.color(QPalette::WindowText);
    // Set outright, not multiplied, so a reused row that was dimmed returns to full strength at
    // 1.0.
    colour.setAlphaF(float(alpha));
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    forgetPicture(*image(cell));
    image(cell)->clear();
    image(cell)->setVisible(false);
}

void setImageURL(uiTableViewCell& cell, const std::optional<QString>& url)
{
    QLabel* label = image(cell);
    label->setVisible(true);
    // A reused row may still wait for its former entry's picture, which would otherwise replace
    // the new one.
    forgetPicture(*label);
    // The placeholder meanwhile.
    Zuvoroda::setImageViewURL(label, QString());
    if (url)
        new PictureWhenDrawn(*label, *url);
}

}  // namespace ZuvorodaPickerCell
