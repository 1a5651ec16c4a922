/*
 * Sets up three horizontal sliders (input, mix, output) with a value label above each, plus two
 * pairs of level meters, and keeps them placed and fed. The constructor wires each slider to its
 * label, hover area and parameter, and resized() then places everything from one scaled design
 * space. Levels come in through showLevels(), while slider moves go out through the onSliderMoved
 * callback. Labels, sliders and hover areas are matched by their position in valueLabelBindings(),
 * which the setup and the layout both walk.
 */
#include "SlidersAndMeters.h"

#include "EditorLayout.h"
#include "parameters/Parameters.h"

namespace
{
// The value label floats this far above its slider.
constexpr float sliderLabelLift = 25.0f;
} // namespace

SlidersAndMeters::SlidersAndMeters (EditorServices& window)
{
    for (auto [slider, label] : { std::pair { &inputSlider, &inputValueLabel },
                                  std::pair { &outputSlider, &outputValueLabel },
                                  std::pair { &mixSlider, &mixValueLabel } })
    {
        slider->editor = &window;
        slider->valueLabel = label;
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // All three sliders draw with this one object, so the single scale that resized() writes
        // into it reaches each of them.
        slider->setLookAndFeel (&horizontalSliderLookAndFeel);
        addAndMakeVisible (*slider);
    }

    for (auto [label, slider, name] : { std::tuple { &inputValueLabel, &inputSlider, "Input" },
                                        std::tuple { &mixValueLabel, &mixSlider, "Mix" },
                                        std::tuple { &outputValueLabel, &outputSlider, "Output" } })
    {
        ValueLabelBinding::style (*label, window, *slider, *this);
        label->setText (name, juce::dontSendNotification);
    }

    // Hover area i serves the label of binding i, and layOutValueLabels() places it by the same
    // index. The bindings refer to the member labels, so the pointers kept here stay good after
    // this local array is gone.
    const auto bindings = valueLabelBindings();
    for (size_t i = 0; i < bindings.size(); ++i)
    {
        labelHoverAreas[i].editor = &window;
        labelHoverAreas[i].label = &bindings[i].label;
        addAndMakeVisible (labelHoverAreas[i]);
    }

    for (auto* slider : { &inputSlider, &mixSlider, &outputSlider })
        slider->addListener (this);

    for (auto* meter : { &inputMeters[0], &outputMeters[0], &inputMeters[1], &outputMeters[1] })
        addAndMakeVisible (meter);

    // Attaching moves a slider to its parameter's current value, which can already call
    // sliderValueChanged() because the listeners were added above.
    auto& apvts = window.apvts;
    inputAttachment = std::make_unique<SliderAttachment> (apvts, inputID, inputSlider);
    mixAttachment = std::make_unique<SliderAttachment> (apvts, mixID, mixSlider);
    outputAttachment = std::make_unique<SliderAttachment> (apvts, outputID, outputSlider);
}

// The order here decides which hover area belongs to which label. A fourth slider needs a larger
// array and a hover area of its own.
std::array<ValueLabelBinding, 3> SlidersAndMeters::valueLabelBindings()
{
    using Unit = ValueLabelBinding::Unit;
    return { {
        { inputValueLabel, inputSlider, Unit::decibels },
        { mixValueLabel, mixSlider, Unit::percent },
        { outputValueLabel, outputSlider, Unit::decibels },
    } };
}

void SlidersAndMeters::resized()
{
    const auto space = designSpace();
    // Set before the bounds, so that any layout or drawing they cause already uses the new scale.
    horizontalSliderLookAndFeel.scale = space.scale;
    inputSlider.setBounds (space.place (EditorLayout::inputSlider));
    mixSlider.setBounds (space.place (EditorLayout::mixSlider));
    outputSlider.setBounds (space.place (EditorLayout::outputSlider));

    layOutValueLabels (space);
    layOutMeters (space);
}

void SlidersAndMeters::layOutValueLabels (const DesignSpace& space)
{
    const auto bindings = valueLabelBindings();
    const auto labelHeight = space.length (ValueLabelBinding::labelHeight);
    for (size_t i = 0; i < bindings.size(); ++i)
    {
        // Centred above the slider, half its width.
        ValueLabelBinding::applyFont (bindings[i].label, space);
        const auto slider = bindings[i].control.getBounds();
        // A slider at x 100 with width 200 gets a label from x 150 to 250.
        bindings[i].label.setBounds (slider.getX() + slider.getWidth() / 4, slider.getY() - space.length (sliderLabelLift),
                                     slider.getWidth() / 2, labelHeight);
        labelHoverAreas[i].setBounds (bindings[i].label.getBounds());
    }
}

void SlidersAndMeters::layOutMeters (const DesignSpace& space)
{
    using EditorLayout::inputMeterLeft;
    using EditorLayout::outputMeterLeft;
    // All four meters take their size and top edge from the left input meter; the output side
    // supplies only its x.
    const auto width = space.length (inputMeterLeft.width);
    const auto height = space.length (inputMeterLeft.height);
    const auto y = space.offsetY + space.length (inputMeterLeft.y);
    const auto inputX = space.offsetX + space.length (inputMeterLeft.x);
    const auto outputX = space.offsetX + space.length (outputMeterLeft.x);
    // From one meter's left edge to the next in its pair: a width of 10 and a gap of 4 put the
    // right meter 14 further on.
    const auto step = space.length (EditorLayout::meterGap) + width;

    const std::array<std::pair<VUMeter*, int>, 4> placements { { { &inputMeters[0], inputX },
                                                                 { &outputMeters[0], outputX },
                                                                 { &inputMeters[1], inputX + step },
                                                                 { &outputMeters[1], outputX + step } } };
    for (const auto& [meter, x] : placements)
    {
        meter->setBounds (x, y, width, height);
        meter->scale = space.scale;
        // Unchanged bounds trigger no repaint by themselves, so a change of scale alone would
        // otherwise leave the old drawing up.
        meter->repaint();
    }
}

void SlidersAndMeters::showLevels (const Levels& levels)
{
    const std::array<std::pair<VUMeter*, float>, 4> feeds { {
        { &inputMeters[0], levels.inputLeft },
        { &inputMeters[1], levels.inputRight },
        { &outputMeters[0], levels.outputLeft },
        { &outputMeters[1], levels.outputRight },
    } };
    for (const auto& [meter, level] : feeds)
    {
        meter->level.store (level);
        // Only a strictly higher level raises the peak and restarts its hold: with a peak of 0.5,
        // a level of 0.6 does both, while 0.5 or 0.4 leaves both alone. Nothing here lowers a
        // peak.
        if (level > meter->peakLevel.load())
        {
            meter->peakLevel.store (level);
            meter->peakHoldTicks.store (meterPeakHoldTicks);
        }
        meter->repaintIfReadingChanged();
    }
}

void SlidersAndMeters::sliderValueChanged (juce::Slider*)
{
    // The callback may be unset, and calling an empty std::function would throw.
    if (onSliderMoved)
        onSliderMoved();
}

bool SlidersAndMeters::writeAppearingLabel (juce::Label& label)
{
    return ValueLabelBinding::writeAppearingText (valueLabelBindings(), label);
}

void SlidersAndMeters::followSliders()
{
    ValueLabelBinding::followControls (valueLabelBindings());
}

// Hiding and showing both walk this list, so a control added here follows both. The value labels
// are left out, but their hover areas are in.
std::vector<juce::Component*> SlidersAndMeters::controlsShownWithTheWindow()
{
    return { &inputSlider, &mixSlider, &outputSlider,
             &labelHoverAreas[0], &labelHoverAreas[1], &labelHoverAreas[2],
             &inputMeters[0], &outputMeters[0], &inputMeters[1], &outputMeters[1] };
}

void SlidersAndMeters::hideControls()
{
    // The value labels come back by their own rule (a hover), so only hiding
    // touches them.
    for (auto* control : controlsShownWithTheWindow())
        control->setVisible (false);
    for (auto* label : { &inputValueLabel, &mixValueLabel, &outputValueLabel })
        label->setVisible (false);
}

void SlidersAndMeters::showControls()
{
    for (auto* control : controlsShownWithTheWindow())
        control->setVisible (true);
}
