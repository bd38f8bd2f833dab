// uiPageControl, a row of dots for the pages of a strip, the current one
// filled; a click left or right of it moves one page that way.
#pragma once

#include <QWidget>

#include <functional>

class uiPageControl : public QWidget {
public:
    explicit uiPageControl(QWidget* parent = nullptr);

    int numberOfPages() const { return mPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return mCurrent; }
    /// Clamped to the pages; sends nothing.
    void setCurrentPage(int page);

    /// The user moved to another page.
    std::function<void(uiPageControl&)> valueChanged;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int mPages = 0;
    int mCurrent = 0;
};
