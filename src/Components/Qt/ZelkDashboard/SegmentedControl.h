// SegmentedControl, a row of exclusive segments.
#pragma once

#include <QFont>
#include <QIcon>
#include <QWidget>

#include <functional>
#include <vector>

class QToolButton;

/// Segments of a title or a picture, at most one selected (none is -1).
/// `valueChanged` runs only when the user picks a segment.
class SegmentedControl : public QWidget {
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    void removeAllSegments();
    void insertSegment(const QString& title, int index);
    void insertSegment(const QIcon& image, int index);
    void setImageForSegment(const QIcon& image, int index);
    int numberOfSegments() const { return int(mSegments.size()); }
    QString titleForSegment(int index) const;
    int selectedSegmentIndex() const { return mSelected; }
    void setSelectedSegmentIndex(int index);
    void setTitleFont(const QFont& font);

    std::function<void(SegmentedControl&)> valueChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void insert(QToolButton* segment, int index);
    void placeSegments();

    std::vector<QToolButton*> mSegments;
    int mSelected = -1;
    QFont mTitleFont;
};
