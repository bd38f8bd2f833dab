#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommentsViewCell.h"

#include "Components/Qt/Utilities/uiPlainText.h"

#include <QLabel>
#include <QPainter>
#include <QTextOption>

namespace {

QLabel* commentCellLabel(QWidget* parent, int pixelSize, const QColor& colour)
{
    QLabel* label = uiPlainLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

/// Wraps at word boundaries with narrow tab stops, so the tabs that indent
/// a reply stay within the row.
class CommentTextLabel : public QLabel {
public:
    static constexpr double tabStop = 28;

    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::WordWrap);
        option.setTabStopDistance(tabStop);
        painter.drawText(QRectF(contentsRect()), text(), option);
    }
};

}  // namespace

CommentsViewCell::CommentsViewCell(int width, int height, QWidget* parent)
    : QWidget(parent), mAuthorImage(new QLabel(this)), mAuthorName(commentCellLabel(this, 13, QColor(230, 230, 230))),
      mDate(commentCellLabel(this, 11, QColor(150, 150, 150))), mText(new CommentTextLabel(this))
{
    setObjectName(QLatin1String(identifier));
    resize(width, height);
    mAuthorImage->setGeometry(4, 4, 36, 36);
    mAuthorImage->setScaledContents(true);
    mAuthorName->setGeometry(46, 4, width - 50, 18);
    mDate->setGeometry(46, 22, width - 50, 16);
    mText->setGeometry(4, 44, textWidth, height - chromeHeight);
    mText->setTextFormat(Qt::PlainText);
}
