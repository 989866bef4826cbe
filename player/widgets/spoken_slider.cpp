/*
 * Gives SpokenSlider an accessible view for screen readers: the private class reports the slider's
 * value, range and step divided by its unit, reads the slider's own spoken text as its value, and
 * turns a value set from outside back into a slider position. The constructor installs that class
 * for the type.
 */
#include "spoken_slider.h"

#include "toolkit/accessible_factory.h"

#include <QAccessibleWidget>

namespace player {
namespace {

class SpokenSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SpokenSliderAccessible(SpokenSlider *slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return slider()->spokenValue();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return inUnits(slider()->value()); }
    // Multiplies back by the unit and rounds, so 12.3 with a unit of 1000 becomes position 12300.
    void setCurrentValue(const QVariant &value) override
    {
        // As a user's move: the slider's own signals carry it out.
        slider()->setSliderPosition(qRound(value.toDouble() * slider()->unit()));
    }
    QVariant maximumValue() const override { return inUnits(slider()->maximum()); }
    QVariant minimumValue() const override { return inUnits(slider()->minimum()); }
    QVariant minimumStepSize() const override { return inUnits(slider()->singleStep()); }

private:
    SpokenSlider *slider() const { return static_cast<SpokenSlider *>(widget()); }
    // With a unit of 1 the value stays an int; otherwise it is a double, so 90500 steps with a
    // unit of 1000 reads as 90.5.
    QVariant inUnits(int steps) const
    {
        if (slider()->unit() == 1)
            return steps;
        return double(steps) / slider()->unit();
    }
};

} // namespace

SpokenSlider::SpokenSlider(int unit, std::function<QString(int)> spoken, QWidget *parent)
    : QSlider(Qt::Horizontal, parent), m_unit(unit), m_spoken(std::move(spoken))
{
    toolkit::installAccessibleInterface<SpokenSlider, SpokenSliderAccessible>();
}

} // namespace player
