/*
 * Ties two sliders and a toggle to engine properties, in both directions. A slider's touch arrives
 * with its tag, sliderWithTag finds the slider, and the property attached to that slider receives
 * the fraction. The other way, the two setControl methods copy property values back into the
 * controls. Revealing the blade registers it for property updates and concealing it unregisters,
 * whereas the toggle gets its session property once, in the constructor.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SizeStrengthViewController.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int kSizeStrengthHeight = 110;

QLabel* sizeStrengthCaption(const QString& text, const QRect& frame, QWidget* parent)
{
    QLabel* label = vornPanelCaption(text, 14, parent);
    label->setGeometry(frame);
    return label;
}

}  // namespace

SizeStrengthViewController::SizeStrengthViewController(QWidget* parent)
    : uiPtyViewController(parent), mSizeSlider(new TappableSlider(this)), mOpacitySlider(new TappableSlider(this)),
      mSymmetryButton(new vornToolButton(QString(), vornPanelIcon(QStringLiteral("BrushSymmetryOff.png")),
                                         vornPanelIcon(QStringLiteral("BrushSymmetry.png")), this)),
      mSizeLabel(sizeStrengthCaption(tr("Size"), QRect(28, 18, 300, 20), this)),
      mStrengthLabel(sizeStrengthCaption(tr("Strength"), QRect(356, 18, 300, 20), this))
{
    resize(kBladeScreenWidth, kSizeStrengthHeight);
    mSizeSlider->setGeometry(24, 46, 304, 34);
    mOpacitySlider->setGeometry(352, 46, 304, 34);
    mSizeSlider->setSliderLabel(mSizeLabel);
    mOpacitySlider->setSliderLabel(mStrengthLabel);

    mSizeSlider->setTag(kSizeTag);
    mOpacitySlider->setTag(kStrengthTag);
    mSizeSlider->setSliderDelegate(this);
    mOpacitySlider->setSliderDelegate(this);
    setPropertyMap({{QStringLiteral("size"), mSizeSlider}, {QStringLiteral("strength"), mOpacitySlider}});

    mSymmetryButton->setGeometry(688, 27, 56, 56);
    // The plate is 20 x 56, as tall as the button, so only its width has to grow. The margins of 4
    // cover the left and right ends, where the plate's corners of radius 4 lie.
    mSymmetryButton->setBackground(vornPanelIcon(QStringLiteral("ToolButton_Inactive.png")),
                                   vornPanelIcon(QStringLiteral("ToolButton_Active.png")), QMargins(4, 0, 4, 0));
    connect(mSymmetryButton, &QAbstractButton::clicked, this, [this] { toggleSymmetry(mSymmetryButton); });
    uiViewPty::setPtyDelegate(mSymmetryButton, this);
    // The map is a local object, so the property can be moved out of it. If the session has no
    // symmetry entry, nothing is attached here, and a tap without a property still flips the
    // button but writes no value.
    akProperty::Map session = akProperty::getSessionProperties();
    if (const auto symmetry = session.find(QStringLiteral("ak.sculpt.symmetry")); symmetry != session.end())
        uiViewPty::setPty(mSymmetryButton, std::shared_ptr<akProperty>(std::move(symmetry->second)));
}

void SizeStrengthViewController::bladeWasRevealed()
{
    // Each slider is its own property delegate, unlike the symmetry toggle, whose delegate is this
    // blade.
    uiViewPty::setPtyDelegate(mSizeSlider, mSizeSlider);
    uiViewPty::setPtyDelegate(mOpacitySlider, mOpacitySlider);
    registerForPropertyUpdates();
}

void SizeStrengthViewController::bladeWasConcealed()
{
    unregisterForPropertyUpdates();
}

void SizeStrengthViewController::setControlFromProperty(const std::shared_ptr<akProperty>& property)
{
    if (property && property->name() == QLatin1String("ak.sculpt.symmetry"))
        mSymmetryButton->setSelected(property->boolValue());
}

void SizeStrengthViewController::setControlFromPropertyForViewWithTag(int tag)
{
    TappableSlider* slider = sliderWithTag(tag);
    if (!slider)
        return;
    // The sliders run from 0 to 1: they show the fraction itself.
    if (const std::shared_ptr<akProperty> property = uiViewPty::pty(slider))
        slider->setValue(static_cast<float>(property->doubleValueFraction()));
}

void SizeStrengthViewController::sliderTouchesBeganWithValue(double value, int tag)
{
    TappableSlider* slider = sliderWithTag(tag);
    // The second argument tells the phase of the drag: 0 at the start, 1 for a move and 2 at the
    // end.
    if (const std::shared_ptr<akProperty> property = slider ? uiViewPty::pty(slider) : nullptr)
        property->setDoubleFromFraction(value, 0);
}

// Small moves leave the engine alone: it follows a drag in steps of more
// than a tenth of the range, and the end brings the last position.
void SizeStrengthViewController::sliderTouchesMovedWithValue(double value, int tag)
{
    TappableSlider* slider = sliderWithTag(tag);
    const std::shared_ptr<akProperty> property = slider ? uiViewPty::pty(slider) : nullptr;
    if (!property)
        return;
    const float moved = static_cast<float>(value);
    // The step is measured from the property's present fraction, not from the previous move, so a
    // slow drag adds up. With the property at 0.50, moves to 0.55 and 0.59 are skipped, and 0.62
    // is written.
    const double step = moved - property->doubleValueFraction();
    if (step < -0.1 || step > 0.1)
        property->setDoubleFromFraction(moved, 1);
}

void SizeStrengthViewController::sliderTouchesEndedWithValue(double value, int tag)
{
    TappableSlider* slider = sliderWithTag(tag);
    if (const std::shared_ptr<akProperty> property = slider ? uiViewPty::pty(slider) : nullptr)
        property->setDoubleFromFraction(value, 2);
}

void SizeStrengthViewController::toggleSymmetry(QObject* sender)
{
    if (sender != mSymmetryButton)
        return;
    // The new state is the opposite of what the button shows, not of the property's value, so it
    // relies on setControlFromProperty to keep the two in step.
    const bool on = !mSymmetryButton->isSelected();
    mSymmetryButton->setSelected(on);
    if (const std::shared_ptr<akProperty> property = uiViewPty::pty(mSymmetryButton))
        property->setBool(on);
    const scpAppDelegate* app = scpAppDelegate::appDelegate();
    // The prompt goes with switching on only. Without an application delegate or main view
    // controller it is skipped, after the toggle has already taken effect.
    if (on && app && app->mainVC())
        app->mainVC()->showPromptForTopic(QStringLiteral("SymmetryTool"));
}

// Gives null for a tag other than the two constants; the callers test for that before using the
// slider.
TappableSlider* SizeStrengthViewController::sliderWithTag(int tag) const
{
    if (tag == kSizeTag)
        return mSizeSlider;
    if (tag == kStrengthTag)
        return mOpacitySlider;
    return nullptr;
}

// A dark translucent blade with a lighter top edge.
void SizeStrengthViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(28, 29, 33, 225));
    // The rectangle runs 12 past the widget's bottom, so the lower rounded corners are clipped and
    // only the upper ones show. At a height of 110 it ends at 122.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 12), 12, 12);
    painter.setBrush(QColor(255, 255, 255, 40));
    // The edge line stops 12 short of both sides, where the top corners' curves begin.
    painter.drawRect(QRectF(12, 0, width() - 24, 1));
}
