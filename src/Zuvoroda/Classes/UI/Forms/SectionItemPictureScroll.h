// SectionItemPictureScroll, the design's pictures as a horizontal strip of
// pages in one row, with a page indicator; a tap opens the gallery.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <vector>

class Design;
class QLabel;
class QScrollArea;
class SectionItemPictureScroll;
class uiHelpPageControl;

class SectionItemPictureScrollDelegate {
public:
    virtual ~SectionItemPictureScrollDelegate() = default;
    virtual void sectionItemPictureScrollDidTapOnPage(SectionItemPictureScroll& item, int page) = 0;
};

class SectionItemPictureScroll : public SectionItem {
public:
    static constexpr qreal height = 512;
    /// The gap between two pages.
    static constexpr int gap = 16;

    explicit SectionItemPictureScroll(Design& design);
    ~SectionItemPictureScroll() override;

    vx::Reference<Design> design;
    /// A first page before the pictures; the item owns it.
    QPointer<QWidget> headerView;
    /// Not owned; without one a tap opens the page's gallery.
    SectionItemPictureScrollDelegate* pictureDelegate = nullptr;
    /// The tapped picture, for the gallery.
    int numImage = 0;
    bool pageControlIsChangingPage = false;

    qreal rowHeight(uiTableView& table) override;
    uiTableViewCell* fillCell(uiTableView& table) override;

    /// The frame of every page: the template picture view's of the first
    /// cell filled.
    static QRect templateFrame();

    /// Makes the pages in view and those next to them that are not made
    /// yet, each asking for its picture as it is made.
    void makePagesInView();
    void scrollViewDidScroll();
    void scrollViewDidEndDecelerating();
    /// Scrolls to the indicator's page.
    void changePage();
    /// A drag over the strip, located in the cell.
    void panBegan(QPointF location);
    void panChanged(QPointF location);
    /// A tap in the cell: on the strip, outside the indicator, it opens the
    /// indicator's page.
    void tapGesture(QPointF location);
    void didTapOnPage(int page);

    uiTableViewCell* cell() const { return mCell; }
    QScrollArea* strip() const;
    uiHelpPageControl* pageControl() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<uiTableViewCell> mCell;
    // The strip's content of the last fill, the pictures' addresses then,
    // and their pages made so far.
    QPointer<QWidget> mContent;
    QStringList mUrls;
    std::vector<QPointer<QLabel>> mPages;
    QPointF mPanStart, mOffsetStart;
    bool mPanning = false;
};
