// uiStartupSlideshowViewController, an introduction slideshow.
#pragma once

#include <QVariantList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class uiHelpPageControl;

/// A full-window screen of pictures side by side that the user drags (or
/// pages with the arrow keys) through page by page, with dots for the pages
/// and "Done", which becomes usable once the last page has been reached and
/// then stays so. The pages are those of the slideshow of that identifier in
/// StartupSlideshow.plist (SlideEntry); each page names a "portrait"
/// picture, shown while the pages are not wider than high, and a
/// "landscape" one. An identifier the resource lacks gives no pages, and
/// "Done" never becomes usable.
/// Main thread only.
class uiStartupSlideshowViewController : public QWidget {
public:
    explicit uiStartupSlideshowViewController(const QString& identifier = QStringLiteral("StartSlides"),
                                              std::function<void()> completion = {}, QWidget* parent = nullptr);

    /// Fades in over the whole of `window`, above everything in it, with
    /// the keyboard's focus.
    void present(QWidget* window);

    /// Rebuilds the page views for the current size, staying on the page.
    void layoutScrollView();
    void removeScrollViewSubviews();
    /// Enables "Done" on the last page; never disables it.
    void updateUI();
    /// The dots asked for their current page: it slides into view.
    void changePage();
    /// Fades out, then runs the completion and goes.
    void done();

    // The user's drags, and the pages moving under them or otherwise.
    void scrollViewWillBeginDragging();
    void scrollViewDidEndDecelerating();
    /// Follows the pages only while the user moves them.
    void scrollViewDidScroll();

    QString identifier() const { return mIdentifier; }
    const QVariantList& pageData() const { return mPageData; }
    QPushButton* doneButton() const { return mDoneButton; }
    QScrollArea* scrollView() const { return mScrollView; }
    uiHelpPageControl* pageControl() const { return mPageControl; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrollToCurrentPage(bool animated);

    QPushButton* mDoneButton;
    QScrollArea* mScrollView;
    QWidget* mPages;
    uiHelpPageControl* mPageControl;
    QVariantList mPageData;
    QString mIdentifier;
    QVariantList mContent;
    bool mUserScrolling = false;
    bool mDismissing = false;
    std::function<void()> mCompletion;
};
