// uiHelpCell, one row of the help's topic table.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;

/// A topic's picture, title and subtitle in white, and a disclosure mark
/// when the topic opens more. Unselected, the title and the subtitle sit
/// together in the middle of the row; selected, the picture moves to the top
/// left, the title beside it and the subtitle below, filling the row, so that
/// an expanded text has room. A tap runs the tap callback. Main thread only.
class uiHelpCell : public QWidget {
public:
    /// The row's height unless it shows an expanded text.
    static constexpr int standardHeight = 64;

    explicit uiHelpCell(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setDetail(const QString& detail);
    /// A null picture leaves room for none.
    void setImage(const QPixmap& image);
    void setDisclosure(bool disclosure);
    void setSelected(bool selected);
    bool isSelected() const { return mSelected; }
    void setTapBlock(std::function<void()> tap) { mTap = std::move(tap); }

    /// The height a row of that width needs to show `text` whole as its
    /// subtitle while selected.
    int heightShowingDetail(const QString& text, int rowWidth) const;

    QLabel* imageView() const { return mImage; }
    QLabel* textLabel() const { return mText; }
    QLabel* detailTextLabel() const { return mDetail; }
    QLabel* accessoryView() const { return mAccessory; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutRow();
    int textX() const;
    int textWidth(int rowWidth) const;

    QLabel* mImage;
    QLabel* mText;
    QLabel* mDetail;
    QLabel* mAccessory;
    bool mSelected = false;
    std::function<void()> mTap;
};
