/*
 * Runs a row whose slider edits a float, either a percentage that goes into a numbered slot of a
 * parameter vector or an operation field with bounds read from JSON. Once a cell is filled, the
 * slider holds the value: value() reads its position back into mValue, and setValue() moves it to
 * match. Moves update the label and the modified mark, while sending waits for the mouse release.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemSlider.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QSlider>

namespace {

constexpr int sliderTag = 2;
constexpr int valueLabelTag = 3;
/// The track's steps: the slider's own range is 0 to 1 in these.
constexpr int trackSteps = 100000;

uiTableViewCell* makeSliderCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("sliderCell"));
    auto* slider = new QSlider(Qt::Horizontal, cell->contentView());
    slider->setRange(0, trackSteps);
    uiSetTag(slider, sliderTag);
    QLabel* valueLabel = uiPlainLabel(cell->contentView());
    valueLabel->setMinimumWidth(60);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    uiSetTag(valueLabel, valueLabelTag);
    formCellControls(*cell)->addWidget(slider, 1);
    formCellControls(*cell)->addWidget(valueLabel);
    return cell;
}

}  // namespace

// The position counts from 1 and names the slot contributeToParams fills. No operation field is
// read here.
SectionItemSlider::SectionItemSlider(const QString& caption, int position)
    : forParameter(position), maximum(1), percent(true)
{
    label = caption;
}

SectionItemSlider::SectionItemSlider(const QJsonObject& parameter, const QJsonObject& operation,
                                     SectionItemDelegate* owner)
{
    takeParameter(parameter, operation, QStringLiteral("Value"), owner);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    opField = controls.value(QStringLiteral("value")).toString();
    // A bound absent from the parameter keeps the member's default, and so does the value below.
    minimum = float(ZuvorodaJSON::number(parameter, QStringLiteral("min")).value_or(minimum));
    maximum = float(ZuvorodaJSON::number(parameter, QStringLiteral("max")).value_or(maximum));
    if (!opField.isEmpty())
        mValue = float(ZuvorodaJSON::number(operation, opField).value_or(mValue));
}

// Maps the track's whole steps onto the range: between 10 and 20, step 25000 of 100000 gives 12.5.
// Without a slider or a range the stored value stands.
float SectionItemSlider::value()
{
    if (slider && hasRange())
        mValue = minimum + float(slider->value()) / trackSteps * (maximum - minimum);
    return mValue;
}

void SectionItemSlider::setValue(float newValue)
{
    mValue = newValue;
    if (slider && hasRange()) {
        // Moving the slider from code would otherwise emit valueChanged and mark a row as modified
        // that was merely filled.
        const QSignalBlocker quiet(slider.data());
        // The inverse of value(): 12.5 between 10 and 20 gives step 25000. QSlider clamps to its
        // own range, so 25 would land on the last step and read back as 20.
        slider->setValue(qRound((newValue - minimum) / (maximum - minimum) * trackSteps));
    }
}

QString SectionItemSlider::valueText()
{
    return percent ? QString::asprintf("%.0f%%", double(value()) * 100) : QString::asprintf("%.02f", double(value()));
}

uiTableViewCell* SectionItemSlider::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("sliderCell"), makeSliderCell);
    uiViewWithTag<QLabel>(cell, captionTag)->setText(label);
    slider = uiViewWithTag<QSlider>(cell, sliderTag);
    percentLabel = uiViewWithTag<QLabel>(cell, valueLabelTag);
    slider->setEnabled(hasRange());
    // Has to come before valueText(), which reads the slider: a reused one still stands where
    // another row left it, and that position would overwrite mValue.
    setValue(mValue);
    percentLabel->setText(valueText());
    reconnect(slider.data(), &QSlider::valueChanged, this, [this] { sliderAction(); });
    onEvent(slider, QEvent::MouseButtonRelease, this, [this] { sliderActionDone(); });
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    return cell;
}

void SectionItemSlider::sliderAction()
{
    if (percentLabel)
        percentLabel->setText(valueText());
    mModified = true;
}

// Called on mouse release, so a drag is sent once and not at every step.
void SectionItemSlider::sliderActionDone()
{
    if (!opField.isEmpty() && hasRange())
        sendModification();
}

void SectionItemSlider::contributeToParams(std::vector<float>& params)
{
    if (forParameter < 1)
        return;
    // Grows the vector but never shortens it. Position 3 on an empty vector makes three zeros and
    // writes index 2; the slots before it stay 0 until their own rows fill them.
    if (params.size() < std::size_t(forParameter))
        params.resize(std::size_t(forParameter), 0);
    params[std::size_t(forParameter - 1)] = value();
}

std::optional<QJsonObject> SectionItemSlider::toOpField()
{
    if (opField.isEmpty())
        return std::nullopt;
    // Sends the value in the units of minimum and maximum, as a JSON number, not as track steps.
    return QJsonObject{{opField, double(value())},
                       {QStringLiteral("__params__"), QJsonArray{parameterRecord(controls)}}};
}
