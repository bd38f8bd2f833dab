/*
 * Builds two table rows over one design's PrintingOptions: a scale slider with the printed size
 * beside it, and the print material with its picture. Each fillCell takes a reusable cell, finds
 * the child views by tag and writes the options' present state into them, replacing what the cell
 * showed before. Input runs the other way: the slider handlers and designMaterialSelected change
 * the shared options first and then call the row's delegate, if it has one, so the delegate finds
 * the options already up to date.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemPrinting.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/uiFloatSlider.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

namespace {

// The tags given here are the contract with fillCell, and bboxSlideAction also finds the size
// label by tag 1, so a tag can only change together with those lookups. The slider with its size
// label and the fixed label share one layout because showScale shows either the first two or the
// last.
uiTableViewCell* makePrintSizeCell()
{
    auto* cell = new uiTableViewCell(QStringLiteral("printSizeCell"));
    auto* layout = new QHBoxLayout(cell->contentView());
    auto* caption = new QLabel(QStringLiteral("Size"));
    QLabel* size = uiPlainLabel();
    uiSetTag(size, 1);
    // The slider takes the width left over, so this minimum keeps its length steady while the size
    // text changes under a drag, as long as the text fits.
    size->setMinimumWidth(220);
    auto* slider = new uiFloatSlider;
    uiSetTag(slider, 2);
    QLabel* fixed = uiPlainLabel();
    uiSetTag(fixed, 3);
    fixed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(caption);
    layout->addWidget(slider, 1);
    layout->addWidget(size);
    layout->addWidget(fixed, 1);
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    return cell;
}

uiTableViewCell* makePrintMaterialCell()
{
    auto* cell = new uiTableViewCell(QStringLiteral("printMaterialCell"));
    auto* layout = new QHBoxLayout(cell->contentView());
    auto* caption = new QLabel(QStringLiteral("Material"));
    QLabel* name = uiPlainLabel();
    uiSetTag(name, 1);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* picture = new QLabel;
    uiSetTag(picture, 2);
    picture->setFixedSize(48, 48);
    // Stretches a picture of any size to the 48 by 48 square, without keeping its proportions.
    picture->setScaledContents(true);
    layout->addWidget(caption);
    layout->addWidget(name, 1);
    layout->addWidget(picture);
    return cell;
}

}  // namespace

SectionItemPrintingSize::SectionItemPrintingSize(Design& design, SectionItemPrintingSizeDelegate* sizeDelegate)
    : design(&design), mSizeDelegate(sizeDelegate)
{
}

qreal SectionItemPrintingSize::rowHeight(uiTableView& /*table*/)
{
    return height;
}

// The precision is passed to "%.*f" as an argument, so a length of 2.46 reads 2.5 with one decimal
// and 2.46 with two. The unit follows each number without a space.
QString SectionItemPrintingSize::sizeText(const Design& design, const PrintingOptions& options, int decimals)
{
    const auto box = design.getCurrentBbox(options.scale);
    if (!box)
        return {};
    const QString unit = Constants::currentUnit();
    const auto length = [&](double value) { return QString::asprintf("%.*f", decimals, value) + unit; };
    return length((*box)[0]) + QStringLiteral(" x ") + length((*box)[1]) + QStringLiteral(" x ") + length((*box)[2]);
}

void SectionItemPrintingSize::showScale(const Design& design, const PrintingOptions& options, uiFloatSlider& slider,
                                        QLabel& sizeLabel, QLabel& fixedLabel)
{
    slider.setVisible(!options.hasConstraint);
    sizeLabel.setVisible(!options.hasConstraint);
    fixedLabel.setVisible(options.hasConstraint);
    if (options.hasConstraint)
        return;
    // The maximum is set before the value, so that the value is placed on this design's range and
    // not on the one a reused slider had. A missing maximum or scale counts as 0.
    slider.setMaximumValue(float(options.maxScale(design.bbox_x, design.bbox_y, design.bbox_z).value_or(0)));
    slider.setFloatValue(float(options.scale.value_or(0)));
}

uiTableViewCell* SectionItemPrintingSize::fillCell(uiTableView& table)
{
    uiTableViewCell* cell =
        table.dequeueReusableCellWithIdentifier(QStringLiteral("printSizeCell"), &makePrintSizeCell);
    auto* sizeLabel = uiViewWithTag<QLabel>(cell, 1);
    auto* slider = uiViewWithTag<uiFloatSlider>(cell, 2);
    auto* fixedLabel = uiViewWithTag<QLabel>(cell, 3);
    // A cell lacking one of the tagged views is returned as it is, since everything below
    // dereferences all three.
    if (!sizeLabel || !slider || !fixedLabel)
        return cell;
    showScale(*design, *design->printingOptions, *slider, *sizeLabel, *fixedLabel);
    // A click on the track moves the thumb without a drag: that is a whole
    // change at once.
    slider->floatValueChanged = [this, slider](float) {
        if (slider->isSliderDown())
            bboxSlideAction(*slider);
        else
            bboxSlideDone(*slider);
    };
    // A reused slider may still carry the connection of an earlier fill. Without this, one release
    // would be reported several times or to another row; the null receiver drops every connection
    // to the signal, whoever made it.
    QObject::disconnect(slider, &QSlider::sliderReleased, nullptr, nullptr);
    QObject::connect(slider, &QSlider::sliderReleased, this, [this, slider] { bboxSlideDone(*slider); });
    // A filled row shows one decimal. bboxSlideAction changes the label to two, and that text
    // stays until the next fill. Both labels get the text, as showScale has already chosen which
    // is visible.
    const QString size = sizeText(*design, *design->printingOptions, 1);
    sizeLabel->setText(size);
    fixedLabel->setText(size);
    return cell;
}

// Stores the scale before building the text, because sizeText reads it from the options. Only the
// slider is at hand here, so the label is looked up from the slider's parent.
void SectionItemPrintingSize::bboxSlideAction(uiFloatSlider& slider)
{
    design->printingOptions->scale = double(slider.floatValue());
    if (auto* sizeLabel = uiViewWithTag<QLabel>(slider.parentWidget(), 1))
        sizeLabel->setText(sizeText(*design, *design->printingOptions, 2));
}

// Runs the move step once more, so the final position is stored even if no move was handled before
// it. During a drag only the options and the label follow; the delegate is called from the
// release.
void SectionItemPrintingSize::bboxSlideDone(uiFloatSlider& slider)
{
    bboxSlideAction(slider);
    if (mSizeDelegate)
        mSizeDelegate->designDidModifyScale(*design, slider.floatValue());
}

SectionItemPrintingMaterial::SectionItemPrintingMaterial(Design& design,
                                                         SectionItemPrintingMaterialDelegate* materialDelegate)
    : design(&design), mMaterialDelegate(materialDelegate)
{
    mType = Pushed;
}

qreal SectionItemPrintingMaterial::rowHeight(uiTableView& /*table*/)
{
    return height;
}

// A null material and one without an address both end as an empty address, so callers need no
// check of their own.
void SectionItemPrintingMaterial::showMaterialPicture(QLabel& view, const OrderMaterial* material)
{
    Zuvoroda::setImageViewURL(&view, material && material->imageUrl ? *material->imageUrl : QString(),
                              Zuvoroda::resourcePicture(QStringLiteral("white_plastic.png")));
}

uiTableViewCell* SectionItemPrintingMaterial::fillCell(uiTableView& table)
{
    uiTableViewCell* cell =
        table.dequeueReusableCellWithIdentifier(QStringLiteral("printMaterialCell"), &makePrintMaterialCell);
    const PrintingOptions& options = *design->printingOptions;
    // Two or more materials make the row a choice; one or none make it a plain display. The arrow,
    // highlight, mouse handling and text colour all follow this flag and are set in both cases,
    // because a reused cell keeps its earlier state.
    const bool choice = options.availableMaterials.size() > 1;
    cell->setAccessoryType(choice ? uiTableViewCellAccessoryType::DisclosureIndicator
                                  : uiTableViewCellAccessoryType::None);
    cell->setSelectionStyle(choice ? uiTableViewCellSelectionStyle::Blue : uiTableViewCellSelectionStyle::None);
    // With the attribute set, Qt delivers mouse events past the cell and its children, as if they
    // were not there.
    cell->setAttribute(Qt::WA_TransparentForMouseEvents, !choice);
    const OrderMaterial* material = options.orderMaterial.get();
    if (auto* name = uiViewWithTag<QLabel>(cell, 1)) {
        name->setText(material ? material->name.value_or(QString()) : QString());
        // The label's palette is copied, changed in its text colour alone and set back, which
        // leaves its other colours as they were.
        QPalette palette = name->palette();
        palette.setColor(QPalette::WindowText, choice ? QColor(Qt::black) : QColor::fromRgbF(0.33, 0.33, 0.33));
        name->setPalette(palette);
    }
    if (auto* picture = uiViewWithTag<QLabel>(cell, 2))
        showMaterialPicture(*picture, material);
    return cell;
}

void SectionItemPrintingMaterial::didSelect(const uiIndexPath& /*path*/, uiTableViewController& controller)
{
    // A guided walk selects rows too: without a choice there is no list.
    if (design->printingOptions->availableMaterials.size() > 1)
        controller.performSegueWithIdentifier(QStringLiteral("chooseMaterial"), this);
}

// The options take the new material before the delegate is called, so a delegate reading them sees
// the material and scale that now apply. The box sizes go along for working out the scale the
// material allows. Nothing here redraws the row; the new name and picture appear when fillCell
// next runs.
void SectionItemPrintingMaterial::designMaterialSelected(OrderMaterial& material)
{
    design->printingOptions->updateMaterial(&material, design->bbox_x, design->bbox_y, design->bbox_z);
    if (mMaterialDelegate)
        mMaterialDelegate->designDidModifyMaterial(*design, material);
}
