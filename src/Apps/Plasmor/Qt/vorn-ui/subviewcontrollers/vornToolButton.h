// vornToolButton, a button of the room panels.
#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QPixmap>

/// A picture over a title on an optional stretchable plate, with a selected
/// look (its selected picture and plate) that only its owner sets: taps do
/// not toggle it. Light text for the dark tool bar until a font manager
/// styles it. Main thread only.
class vornToolButton : public QAbstractButton {
public:
    /// A null picture shows none.
    vornToolButton(const QString& title, const QPixmap& image, const QPixmap& selectedImage, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return mSelected; }
    /// Stretched to the button but for the caps.
    void setBackground(const QPixmap& normal, const QPixmap& selected = {}, const QMargins& caps = {});
    /// Where the title is drawn, along the button's bottom.
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap mImage;
    QPixmap mSelectedImage;
    QPixmap mBackground;
    QPixmap mSelectedBackground;
    QMargins mCaps;
    bool mSelected = false;
};
