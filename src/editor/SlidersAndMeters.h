#pragma once

#include "EditorLayer.h"
#include "ValueLabelBinding.h"
#include "controls/VUMeterLookAndFeel.h"
#include "controls/lookandfeel/HorizontalSliderLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

/** The input, mix and output sliders along the bottom with their value
    labels, and the input and output level meters at the window's edges. */
class SlidersAndMeters : public EditorLayer, private juce::Slider::Listener
{
public:
    /** The four level values of one tick, linear. */
    struct Levels
    {
        float inputLeft, inputRight, outputLeft, outputRight;
    };

    /** Ticks of the window's timer a new peak is held. */
    static constexpr int meterPeakHoldTicks = 30;

    explicit SlidersAndMeters (EditorServices& window);

    /** A slider moved, so the visible value labels follow. */
    std::function<void()> onSliderMoved;

    void resized() override;

    /** The window's tick: the meters show these levels, holding new peaks. */
    void showLevels (const Levels& levels);

    /** Writes a label of this part's as it appears; false for another's. */
    bool writeAppearingLabel (juce::Label& label);
    /** Rewrites the visible labels as their sliders move. */
    void followSliders();

    /** A popup hides the sliders and meters while it is open; showing them
        again leaves the value labels hidden until they are hovered. */
    void hideControls();
    void showControls();

    HoverableSlider& getInputSlider() noexcept { return inputSlider; }
    HoverableSlider& getMixSlider() noexcept { return mixSlider; }
    HoverableSlider& getOutputSlider() noexcept { return outputSlider; }
    HoverableLabel& getInputValueLabel() noexcept { return inputValueLabel; }
    HoverableLabel& getMixValueLabel() noexcept { return mixValueLabel; }
    HoverableLabel& getOutputValueLabel() noexcept { return outputValueLabel; }
    /** Input, mix, output. */
    std::array<LabelHoverArea, 3>& getLabelHoverAreas() noexcept { return labelHoverAreas; }
    /** Left, then right. */
    std::array<VUMeter, 2>& getInputMeters() noexcept { return inputMeters; }
    std::array<VUMeter, 2>& getOutputMeters() noexcept { return outputMeters; }

private:
    void sliderValueChanged (juce::Slider*) override;

    void layOutValueLabels (const DesignSpace& space);
    void layOutMeters (const DesignSpace& space);

    /** Input, mix, output, as their hover areas are. */
    std::array<ValueLabelBinding, 3> valueLabelBindings();
    /** The controls a popup hides and its closing shows again. */
    std::vector<juce::Component*> controlsShownWithTheWindow();

    // Before the sliders that draw with it, so that it outlives them.
    HorizontalSliderLookAndFeel horizontalSliderLookAndFeel;

    HoverableLabel inputValueLabel, mixValueLabel, outputValueLabel;
    std::array<LabelHoverArea, 3> labelHoverAreas;
    HoverableSlider inputSlider, mixSlider, outputSlider;
    std::array<VUMeter, 2> inputMeters, outputMeters;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::unique_ptr<SliderAttachment> inputAttachment, mixAttachment, outputAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlidersAndMeters)
};
