// HierarchyCell, one item of the hierarchy strip.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QVariantList>
#include <QWidget>

#include <functional>

class HierarchyCellBackground;
class HierarchyLongPress;
class QLabel;

/// The name plate's lines: `text` wrapped at words to `width` pixels, at
/// most two lines, the second cut short with an ellipsis when more follows.
QStringList hierarchyCellLabelLines(const QString& text, const QFont& font, int width);

/// Shows an item as a picture with its name on a plate across its lower
/// half; an opened (active) item shows no picture and the active look. A
/// long press calls the delete callback, when one is set, once as the press
/// is recognised.
///
/// The look is shared by every cell of the application (the class-wide
/// setters below). The plate's background and font are read when a cell is
/// built; the colours and images when it is built and at each change of
/// state.
/// Main thread only.
class HierarchyCell : public QWidget {
public:
    using DeleteBlock = std::function<void(HierarchyCell&)>;

    HierarchyCell(const QRect& frame, QWidget* parent = nullptr);

    const QString& name() const { return mName; }
    void setName(const QString& name) { mName = name; }
    const QVariantList& children() const { return mChildren; }
    void setChildren(const QVariantList& children) { mChildren = children; }
    bool active() const { return mActive; }
    void setActive(bool active);
    bool dynamic() const { return mDynamic; }
    void setDynamic(bool dynamic) { mDynamic = dynamic; }
    /// A level number for owners; the navigator never changes it.
    int hierarchyLevel() const { return mHierarchyLevel; }
    void setHierarchyLevel(int level) { mHierarchyLevel = level; }
    const DeleteBlock& deleteBlock() const { return mDeleteBlock; }
    /// Enables the long press with a callback, disables it without one.
    void setDeleteBlock(DeleteBlock block);

    QLabel* cellLabel() const { return mCellLabel; }
    /// The picture, centred and not scaled.
    QLabel* cellImage() const { return mCellImage; }
    QWidget* contentView() const { return mContentView; }
    QWidget* backgroundView() const;
    /// The picture the background view shows: the look's, or the cell's own
    /// from setBackgroundImage, which lasts until the next change of state.
    const QImage& backgroundImage() const;
    void setBackgroundImage(const QImage& image);
    QWidget* selectedBackgroundView() const;
    HierarchyLongPress& longPressRecognizer() const { return *mLongPress; }

    /// Shows the selected-background view (for an inactive cell, the
    /// selected image).
    bool isSelected() const { return mSelected; }
    void setSelected(bool selected);

    /// The identifier the strip made this cell under.
    const QString& reuseIdentifier() const { return mReuseIdentifier; }
    void setReuseIdentifier(const QString& identifier) { mReuseIdentifier = identifier; }

    static void setDefaultColor(const QColor& color);
    static void setDefaultImage(const QImage& image);
    static void setSelectedImage(const QImage& image);
    static void setActiveColor(const QColor& color);
    static void setActiveImage(const QImage& image);
    static void setLabelImage(const QImage& image);
    static void setContentInset(const QMarginsF& inset);
    /// The plate's font: the toolkit's own at 13 pixels unless the
    /// application names the one that stands in for the tablet's.
    static void setLabelFont(const QFont& font);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLook();

    QString mName;
    QVariantList mChildren;
    bool mActive = false;
    bool mDynamic = false;
    bool mSelected = false;
    int mHierarchyLevel = 0;
    DeleteBlock mDeleteBlock;
    QString mReuseIdentifier;

    HierarchyCellBackground* mBackground;
    HierarchyCellBackground* mSelectedBackground;
    QWidget* mContentView;
    QLabel* mCellImage;
    QLabel* mCellLabel;
    HierarchyLongPress* mLongPress;
};
