// DetailsViewCell, a one-line menu row of the project card.
#pragma once

#include <QWidget>

class QLabel;

/// What both card rows offer their owners to decorate.
class DetailsCellDelegate {
public:
    virtual ~DetailsCellDelegate() = default;
    virtual QWidget* detailsBackground() const = 0;
    virtual QLabel* detailsImage() const = 0;
    virtual QLabel* detailsLabel() const = 0;
};

/// Icon, text and an optional counter with its word below ("Likes");
/// owners tint the background and hide the counter when there is no count.
/// The selected-background view covers the row while it is selected.
class DetailsViewCell : public QWidget, public DetailsCellDelegate {
public:
    static constexpr char reuseIdentifier[] = "DetailsViewCell";
    static constexpr int rowHeight = 50;

    explicit DetailsViewCell(QWidget* parent = nullptr);

    QWidget* detailsBackground() const override { return mDetailsBackground; }
    QLabel* detailsImage() const override { return mDetailsImage; }
    QLabel* detailsLabel() const override { return mDetailsLabel; }
    QWidget* detailsCounterContainer() const { return mDetailsCounterContainer; }
    QLabel* detailsCounter() const { return mDetailsCounter; }
    QLabel* detailsCounterSubtext() const { return mDetailsCounterSubtext; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* mDetailsBackground;
    QLabel* mDetailsImage;
    QLabel* mDetailsLabel;
    QWidget* mDetailsCounterContainer;
    QLabel* mDetailsCounter;
    QLabel* mDetailsCounterSubtext;
};
