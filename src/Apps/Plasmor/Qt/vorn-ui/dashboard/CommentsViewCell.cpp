/*
 * Lays out one comment row at fixed positions: picture, name and date on top, wrapped text below.
 * It fills in no content; callers do that through the label accessors.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommentsViewCell.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiWrappedText.h"

#include <QLabel>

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

}  // namespace

CommentsViewCell::CommentsViewCell(int width, int height, QWidget* parent)
    : QWidget(parent), mAuthorImage(new QLabel(this)), mAuthorName(commentCellLabel(this, 13, QColor(230, 230, 230))),
      mDate(commentCellLabel(this, 11, QColor(150, 150, 150))), mText(new uiWrappedTextLabel(this))
{
    setObjectName(QLatin1String(identifier));
    resize(width, height);
    mAuthorImage->setGeometry(4, 4, 36, 36);
    mAuthorImage->setScaledContents(true);
    mAuthorName->setGeometry(46, 4, width - 50, 18);
    mDate->setGeometry(46, 22, width - 50, 16);
    // The 51 of chromeHeight are the 44 above the text and 7 left below it. A row 100 high gives a
    // text 49 high, ending at 93.
    mText->setGeometry(4, 44, textWidth, height - chromeHeight);
}
