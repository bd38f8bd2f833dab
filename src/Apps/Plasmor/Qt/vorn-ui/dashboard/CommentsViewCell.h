// CommentsViewCell, one comment in the project card's comments panel.
#pragma once

#include <QWidget>

class QLabel;
class uiWrappedTextLabel;

/// The author's picture, name and the date in a line over the comment's
/// text, which takes the rest of the row's height. Main thread only.
class CommentsViewCell : public QWidget {
public:
    static constexpr char identifier[] = "CommentsViewCell";
    /// Where the text wraps; the text's height plus `chromeHeight` is the row's.
    static constexpr int textWidth = 287;
    static constexpr int chromeHeight = 51;
    /// Narrow, so that the tabs that indent a reply stay within the row.
    static constexpr qreal tabStop = 28;

    CommentsViewCell(int width, int height, QWidget* parent = nullptr);

    QLabel* commentsAuthorImage() const { return mAuthorImage; }
    QLabel* commentsAuthorName() const { return mAuthorName; }
    QLabel* commentsDate() const { return mDate; }
    /// Draws only the lines of its text that the row shows.
    uiWrappedTextLabel* commentsText() const { return mText; }

private:
    QLabel* mAuthorImage;
    QLabel* mAuthorName;
    QLabel* mDate;
    uiWrappedTextLabel* mText;
};
