// TabButton, one room tab and the values it carries.
#pragma once

#include <QPixmap>
#include <QPushButton>

#include <functional>
#include <optional>

class QLabel;

/// A room's button in the room overlay. It carries the room's blade levels,
/// its current tool and what runs when it is tapped. Its picture sits in an
/// image view of its own, which the tab handles place and scale; its title
/// is drawn low, under the picture. Main thread only.
class TabButton : public QPushButton {
public:
    /// Runs before the room opens; must call the completion (the opening),
    /// possibly later.
    using TapBlock = std::function<void(std::function<void()> completion)>;

    TabButton(const QString& name, const QPixmap& image, QWidget* parent = nullptr);

    /// The level the blades were last opened to; -1 until one is chosen or
    /// after a tool change that rebuilds the blades.
    int currentTabLevel() const { return mCurrentTabLevel; }
    void setCurrentTabLevel(int level) { mCurrentTabLevel = level; }
    int defaultTabLevel() const { return mDefaultTabLevel; }
    void setDefaultTabLevel(int level) { mDefaultTabLevel = level; }
    /// The name without blanks.
    const QString& tabId() const { return mTabId; }
    /// The engine tool last reported for this tab; none at first.
    const std::optional<QString>& currentTool() const { return mCurrentTool; }
    void setCurrentTool(std::optional<QString> tool) { mCurrentTool = std::move(tool); }
    /// Whether a change of tool in this tab rebuilds its blades.
    bool changingToolChangesViews() const { return mChangingToolChangesViews; }
    void setChangingToolChangesViews(bool changes) { mChangingToolChangesViews = changes; }
    const TapBlock& tapBlock() const { return mTapBlock; }
    void setTapBlock(TapBlock block) { mTapBlock = std::move(block); }

    QLabel* imageView() const { return mImageView; }
    /// Tabs draw their stretchable plate at this height in the overlay.
    static int backgroundImageHeight();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int mCurrentTabLevel = -1;
    int mDefaultTabLevel = 0;
    QString mTabId;
    std::optional<QString> mCurrentTool;
    bool mChangingToolChangesViews = false;
    TapBlock mTapBlock;
    QLabel* mImageView;
};
