// uiHelpContentController, a help topic's pages.
#pragma once

#include <QVariantList>
#include <QWidget>

class QPropertyAnimation;
class QScrollArea;
class uiHelpPageControl;

/// A horizontally paged view of help pages (dictionaries with "SlideTitle",
/// "ImageName" and "Description"), each a title above a picture and a text
/// below it in white, with a page control under them. Only the current page
/// and its neighbours hold views: a page is built as it becomes a neighbour
/// and dropped when scrolling comes to rest farther away. A drag moves the
/// page control by one page at most. The layout is made once, for the size
/// of a help screen.
///
/// A built page p is three views found by their tags: its title 3p + 1, its
/// picture 3p + 2, its text 3p + 3. Main thread only.
class uiHelpContentController : public QWidget {
public:
    uiHelpContentController(const QVariantList& pages, const QString& title, QWidget* parent = nullptr);

    uiHelpPageControl* helpPageControl() const { return mHelpPageControl; }
    QScrollArea* helpPageScrollView() const { return mHelpPageScrollView; }
    const QVariantList& helpData() const { return mHelpData; }

    /// Nothing when the first page's picture is missing; else the paging
    /// set-up and pages 0 and 1.
    void setupHelpScrollview();
    /// Nothing for a page out of range or already built.
    void loadScrollViewWithPage(int page);
    void unloadScrollViewWithPage(int page);
    /// Drops every page but the page control's current one and its neighbours.
    void unloadScrollPages();
    /// Shows the page on the page control; nothing for a negative page.
    void updateHelpContentForPage(int page);
    /// The page control's action: builds the chosen page and its neighbours,
    /// then scrolls there with animation.
    void changeHelpPage();

    // The scroll view's events; drags and decelerations come from its scroller.
    void scrollViewDidScroll();
    void scrollViewWillBeginDragging();
    void scrollViewDidEndDecelerating();

    /// The built view with that tag, or null.
    QWidget* viewWithTag(int tag) const;
    /// The page the scroll handling last settled on.
    int currentPage() const { return mCurrentPage; }
    /// Whether a scroll the page control started is running or ran since the
    /// last drag began.
    bool pageControlIsChangingPage() const { return mPageControlIsChangingPage; }

private:
    int pageWidth() const;

    uiHelpPageControl* mHelpPageControl;
    QScrollArea* mHelpPageScrollView;
    QPropertyAnimation* mPageScroll;
    QVariantList mHelpData;
    bool mPageControlIsChangingPage = false;
    int mCurrentPage = 0;
    bool mPageChangeScrollHasOccurred = false;
};
