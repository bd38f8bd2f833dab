// uiRowsInView, the rows of a scrolled list of which only those in view have
// views: made as they come into view, let go as they leave it. A list of
// thousands of rows then costs its rows' tops, and a screen of views.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QWidget;

/// Rows one under another, each reaching from its top down to the next
/// one's. `show` makes the views of the rows meeting a band (the view's) and
/// lets go of the others' views; a view holding the keyboard focus stays
/// made out of the band, so that an edit in it goes on. The owner places the
/// views: at their rows' tops when made, and again when the tops change.
/// Main thread only.
class uiRowsInView {
public:
    /// The row's view, made and placed; none leaves the row without one.
    using Make = std::function<QWidget*(int row)>;
    /// Takes a view back from the list.
    using LetGo = std::function<void(int row, QWidget* view)>;

    uiRowsInView(Make make, LetGo letGo);

    int count() const { return int(mTops.size()) - 1; }
    /// The row's top; for count(), the bottom of the last row.
    int top(int row) const { return mTops[std::size_t(row)]; }
    int bottom() const { return mTops.back(); }

    /// The rows are now these, the first starting at `top`: the views of the
    /// rows kept stay made (at their rows' new tops for the owner to move them
    /// to), those of the rows gone are let go.
    void setRows(const std::vector<int>& heights, int top = 0);
    /// Makes the views of the rows meeting the band from `top` to `bottom`
    /// that have none, and lets go of the others.
    void show(int top, int bottom);
    /// The rows meeting the band: the first, and the one after the last.
    std::pair<int, int> rowsBetween(int top, int bottom) const;

    /// The row's view; none while it has none.
    QWidget* view(int row) const;
    /// The rows' views, by row.
    const std::map<int, QWidget*>& views() const { return mViews; }
    /// The row's view, which the list forgets without letting it go; none
    /// while it has none.
    QWidget* take(int row);

private:
    Make mMake;
    LetGo mLetGo;
    std::vector<int> mTops{0};
    std::map<int, QWidget*> mViews;
};
