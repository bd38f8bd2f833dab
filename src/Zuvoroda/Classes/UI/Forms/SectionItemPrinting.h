// The rows of the design page's printing options: the printed size with its
// scale slider, and the material. Both change the design's PrintingOptions
// directly and tell the page, which fetches a new price.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QString>

class Design;
class OrderMaterial;
class PrintingOptions;
class QLabel;
class uiFloatSlider;

class SectionItemPrintingSizeDelegate {
public:
    virtual ~SectionItemPrintingSizeDelegate() = default;
    /// A slider drag ended at `scale`.
    virtual void designDidModifyScale(Design& design, float scale) = 0;
};

class SectionItemPrintingMaterialDelegate {
public:
    virtual ~SectionItemPrintingMaterialDelegate() = default;
    virtual void designDidModifyMaterial(Design& design, OrderMaterial& material) = 0;
};

/// The material list's receiver of the one material chosen.
class DesignMaterialViewControllerDelegate {
public:
    virtual ~DesignMaterialViewControllerDelegate() = default;
    virtual void designMaterialSelected(OrderMaterial& material) = 0;
};

class SectionItemPrintingSize : public SectionItem {
public:
    static constexpr qreal height = 63;

    SectionItemPrintingSize(Design& design, SectionItemPrintingSizeDelegate* sizeDelegate);

    vx::Reference<Design> design;

    qreal rowHeight(uiTableView& table) override;
    uiTableViewCell* fillCell(uiTableView& table) override;
    /// The slider moved: the scale follows, and the size beside it.
    void bboxSlideAction(uiFloatSlider& slider);
    /// The drag ended: the page is told.
    void bboxSlideDone(uiFloatSlider& slider);

    /// The design printed at the options' scale, "10.0cm x 5.0cm x 2.5cm"
    /// with one decimal or "10.00cm x ..." with two; empty without a box.
    static QString sizeText(const Design& design, const PrintingOptions& options, int decimals);
    /// The slider's range and value, or the fixed size alone for a design
    /// whose size cannot change.
    static void showScale(const Design& design, const PrintingOptions& options, uiFloatSlider& slider,
                          QLabel& sizeLabel, QLabel& fixedLabel);

private:
    SectionItemPrintingSizeDelegate* mSizeDelegate;
};

class SectionItemPrintingMaterial : public SectionItem, public DesignMaterialViewControllerDelegate {
public:
    static constexpr qreal height = 63;

    SectionItemPrintingMaterial(Design& design, SectionItemPrintingMaterialDelegate* materialDelegate);

    vx::Reference<Design> design;

    qreal rowHeight(uiTableView& table) override;
    uiTableViewCell* fillCell(uiTableView& table) override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    /// Chooses it, lowering the scale to what it allows, and tells the page.
    void designMaterialSelected(OrderMaterial& material) override;

    /// The material's picture, the plastic picture meanwhile.
    static void showMaterialPicture(QLabel& view, const OrderMaterial* material);

private:
    SectionItemPrintingMaterialDelegate* mMaterialDelegate;
};
