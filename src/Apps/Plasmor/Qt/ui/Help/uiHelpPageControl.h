// uiHelpPageControl, the dots under the help pages.
#pragma once

#include <QWidget>

#include <functional>

/// A row of dots, one per page, the current one lit. A tap right of the
/// middle asks for the next page, left of it for the previous one: the
/// current page changes, then the change callback runs. Main thread only.
class uiHelpPageControl : public QWidget {
public:
    explicit uiHelpPageControl(QWidget* parent = nullptr);

    int numberOfPages() const { return mPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return mCurrent; }
    /// Kept within the pages.
    void setCurrentPage(int page);
    void setChangeBlock(std::function<void()> changed) { mChanged = std::move(changed); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int mPages = 0;
    int mCurrent = 0;
    std::function<void()> mChanged;
};
