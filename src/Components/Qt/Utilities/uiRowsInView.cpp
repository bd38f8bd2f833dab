/*
 * Keeps the tops of all rows as running sums, and a map of views for some of them. Replacing the
 * rows drops the views past the new end but makes none, so a call for the band in view has to
 * follow; that one finds its rows by binary search, lets go of the rest and makes what is missing.
 */
#include "Components/Qt/Utilities/uiRowsInView.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace {

bool holdsFocus(const QWidget& view)
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &view || view.isAncestorOf(focused));
}

}  // namespace

uiRowsInView::uiRowsInView(Make make, LetGo letGo) : mMake(std::move(make)), mLetGo(std::move(letGo)) {}

void uiRowsInView::setRows(const std::vector<int>& heights, int top)
{
    // Heights 10 and 20 from top 5 give 5, 15, 35: one entry more than rows, the last being the
    // bottom.
    mTops.assign(1, top);
    mTops.reserve(heights.size() + 1);
    for (int height : heights)
        mTops.push_back(mTops.back() + height);
    for (auto view = mViews.lower_bound(count()); view != mViews.end(); view = mViews.erase(view))
        mLetGo(view->first, view->second);
}

std::pair<int, int> uiRowsInView::rowsBetween(int top, int bottom) const
{
    // With tops 0, 44, 88, the band 44 to 60 gives {1, 2}: a row that ends where the band starts
    // is left out. A band above the first row gives -1 here, hence the clamp.
    const int first = int(std::upper_bound(mTops.begin(), mTops.end(), top) - mTops.begin()) - 1;
    const int end = int(std::lower_bound(mTops.begin(), mTops.end(), bottom) - mTops.begin());
    return {std::clamp(first, 0, count()), std::clamp(end, 0, count())};
}

void uiRowsInView::show(int top, int bottom)
{
    const auto [first, end] = rowsBetween(top, bottom);
    for (auto view = mViews.begin(); view != mViews.end();) {
        if ((view->first >= first && view->first < end) || holdsFocus(*view->second)) {
            ++view;
            continue;
        }
        // Copied and erased first, so the callback gets a view the map no longer holds.
        const auto [row, gone] = *view;
        view = mViews.erase(view);
        mLetGo(row, gone);
    }
    for (int row = first; row < end; ++row)
        if (!mViews.count(row))
            if (QWidget* made = mMake(row))
                mViews[row] = made;
}

QWidget* uiRowsInView::view(int row) const
{
    const auto found = mViews.find(row);
    return found == mViews.end() ? nullptr : found->second;
}

QWidget* uiRowsInView::take(int row)
{
    const auto found = mViews.find(row);
    if (found == mViews.end())
        return nullptr;
    QWidget* taken = found->second;
    mViews.erase(found);
    return taken;
}
