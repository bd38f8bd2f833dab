// PaintToolsViewController, the paint room's tools panel.
#pragma once

#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSelectorViewController.h"
#include "Apps/Plasmor/Qt/ui/uiPtyViewController.h"
#include "Apps/Plasmor/Qt/ui/uiViewPty.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/ImageSearchViewController.h"
#include "Components/Qt/BladeController/BladeDelegates.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class SwatchPaletteViewController;
class vornToolButton;

/// Drives the paint brush ("PaintBrush") and the projection brush
/// ("ProjPaintBrush"): two brush buttons choosing the stamp, the texture
/// switch choosing the brush, the colorize switch, and the colour and
/// texture buttons raising the swatch palette ("ColorBrowser") and the
/// texture browser ("TextureBrowser"), which are blade selectors, not
/// engine tools. The two brushes share size, strength and colour for the
/// user: the texture switch copies them across. The panel is the swatch
/// palette's picker client. Main thread only.
class PaintToolsViewController : public uiPtyViewController,
                                 public ToolsViewControllerDelegate,
                                 public iPColorSelectorViewControllerDelegate,
                                 public TextureThumbnailDelegate,
                                 public uiPtyRenderer {
public:
    static constexpr int kHeight = 90;

    explicit PaintToolsViewController(QWidget* parent = nullptr);
    ~PaintToolsViewController() override;

    void clearCurrentTool() override;
    void setHiddenViews(const QList<QWidget*>& views) override { mViewsToHide = views; }
    QList<QWidget*> hiddenViews() const override { return mViewsToHide; }
    void selectCurrentOrDefaultTool() override;
    void removeNotificationObservers() override { unregisterForPropertyUpdates(); }

    QString toolNameForButton(const QWidget* button) const;
    void paintBrushSelected(vornToolButton* sender) { brushSelected(sender, 0); }
    void airBrushSelected(vornToolButton* sender) { brushSelected(sender, 1); }
    void textureSwitched();
    void textureToggled(vornToolButton* sender);
    void colorToggled(vornToolButton* sender);
    void colorSwitched();

    /// Shows the brush's colour on the colour button, and in the swatch
    /// palette when it is up.
    void setControlFromProperty(const std::shared_ptr<akProperty>& property) override;
    QColor colorSelectorGetCurrentColor() override;
    void colorSelectorColorWasSelected(const QColor& colour) override;
    void colorSelectorColorPickerWasSelected() override {}
    /// The texture browser's thumbnail of the projected texture.
    void updateTextureThumbnail(const QImage& image) override;

    vornToolButton* paintBrushButton() const { return mPaintBrushButton; }
    vornToolButton* airBrushButton() const { return mAirBrushButton; }
    vornToolButton* colorToolbarButton() const { return mColorToolbarButton; }
    vornToolButton* textureToolbarButton() const { return mTextureToolbarButton; }
    QCheckBox* textureSwitch() const { return mTextureSwitch; }
    QCheckBox* colorizeSwitch() const { return mColorizeSwitch; }
    QLabel* colorizeSwitchLabel() const { return mColorizeSwitchLabel; }
    QWidget* colorSwatch() const { return mColorSwatch; }
    QLabel* textureThumbnail() const { return mTextureThumbnail; }
    const QList<vornToolButton*>& buttons() const { return mButtons; }
    bool isTextureToggled() const { return mTextureToggled; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void brushSelected(vornToolButton* sender, int stampIndex);
    /// The browser blade's second press sinks the blades, its third raises
    /// them again, and so on.
    void toggleBrowserBlades(vornToolButton* sender);
    void postSelectedBrushes();
    void highlightSelection(vornToolButton* button);
    void setTextureControlsVisible(bool visible);

    vornToolButton* mPaintBrushButton;
    vornToolButton* mAirBrushButton;
    vornToolButton* mColorToolbarButton;
    vornToolButton* mTextureToolbarButton;
    QCheckBox* mTextureSwitch;
    QLabel* mTextureSwitchLabel;
    QCheckBox* mColorizeSwitch;
    QLabel* mColorizeSwitchLabel;
    QWidget* mColorSwatch;
    QLabel* mTextureThumbnail;
    QLabel* mTextureFrame;
    QList<vornToolButton*> mButtons;
    QList<QWidget*> mViewsToHide;
    QPointer<SwatchPaletteViewController> mSwatchPaletteVC;
    bool mTextureToggled = false;
};
