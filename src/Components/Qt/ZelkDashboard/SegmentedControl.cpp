/*
 * Shows a row of checkable tool buttons of which at most one is checked. Both ways of inserting
 * build a button and pass it to a shared step that connects its click, corrects the selection and
 * lays the row out; a resize repeats only the layout. The selected index is the master state, and
 * the buttons' checked states are rewritten from it.
 */
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"

#include <QToolButton>

#include <algorithm>

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("QToolButton { color: white; background: rgba(0, 0, 0, 90);"
                                 " border: 1px solid rgba(255, 255, 255, 140); }"
                                 " QToolButton:checked { background: rgba(255, 255, 255, 70); }"));
}

void SegmentedControl::removeAllSegments()
{
    for (QToolButton* segment : mSegments)
        delete segment;
    mSegments.clear();
    mSelected = -1;
}

void SegmentedControl::insertSegment(const QString& title, int index)
{
    auto* segment = new QToolButton(this);
    segment->setText(title);
    segment->setFont(mTitleFont);
    insert(segment, index);
}

void SegmentedControl::insertSegment(const QIcon& image, int index)
{
    auto* segment = new QToolButton(this);
    segment->setIcon(image);
    segment->setIconSize(QSize(40, 28));
    insert(segment, index);
}

void SegmentedControl::setImageForSegment(const QIcon& image, int index)
{
    if (index >= 0 && index < numberOfSegments())
        mSegments[index]->setIcon(image);
}

QString SegmentedControl::titleForSegment(int index) const
{
    return index >= 0 && index < numberOfSegments() ? mSegments[index]->text() : QString();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // An index outside the row clears the selection instead of being clamped.
    mSelected = index >= 0 && index < numberOfSegments() ? index : -1;
    for (int i = 0; i < numberOfSegments(); ++i)
        mSegments[i]->setChecked(i == mSelected);
}

void SegmentedControl::setTitleFont(const QFont& font)
{
    mTitleFont = font;
    for (QToolButton* segment : mSegments)
        segment->setFont(font);
}

void SegmentedControl::resizeEvent(QResizeEvent*)
{
    placeSegments();
}

void SegmentedControl::insert(QToolButton* segment, int index)
{
    segment->setCheckable(true);
    // The text decides the style, so it must be set before this call.
    segment->setToolButtonStyle(segment->text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    // With three segments, -1 inserts at the front and 9 at the end.
    index = std::clamp(index, 0, numberOfSegments());
    mSegments.insert(mSegments.begin() + index, segment);
    // The button is looked up on each click, because a captured index would go stale once another
    // segment is inserted before it.
    connect(segment, &QToolButton::clicked, this, [this, segment] {
        const auto found = std::find(mSegments.begin(), mSegments.end(), segment);
        setSelectedSegmentIndex(int(found - mSegments.begin()));
        if (valueChanged)
            valueChanged(*this);
    });
    // Keeps the same button selected: with 1 selected, inserting at 0 makes it 2. No selection,
    // -1, stays below every clamped index.
    if (mSelected >= index)
        ++mSelected;
    setSelectedSegmentIndex(mSelected);
    segment->show();
    placeSegments();
}

void SegmentedControl::placeSegments()
{
    const int count = numberOfSegments();
    for (int i = 0; i < count; ++i) {
        // Neighbours share an edge, so rounding leaves no gap: width 100 with three segments gives
        // edges 0, 33, 66 and 100.
        const int left = width() * i / count, right = width() * (i + 1) / count;
        mSegments[i]->setGeometry(left, 0, right - left, height());
    }
}
