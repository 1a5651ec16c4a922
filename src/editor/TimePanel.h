#pragma once

#include "EditorLayer.h"
#include "controls/lookandfeel/LargeKnobLookAndFeel.h"
#include "controls/lookandfeel/SyncButtonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

/** The slice and refresh times: for each a free-time knob and a
    note-division knob, of which its sync switch shows one, with the value
    text over the knob.

    parameterChanged runs on whatever thread changed a time or sync
    parameter (the audio thread included): it only raises flags that the
    window's tick acts on. */
class TimePanel : public EditorLayer, private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit TimePanel (juce::AudioProcessorValueTreeState& tree);
    ~TimePanel() override;

    void resized() override;

    /** Rewrites the four time labels from their parameters. */
    void updateLabelText();

    /** The window's tick: acts on the changes flagged since the last one. */
    void applyPendingParameterChanges();

    /** A popup hides the panel while it is open; showing it again applies
        the sync switches as they are then. */
    void hideControls();
    void showControls();

    juce::Slider& getStutterTimeFreeKnob() noexcept { return stutterTimeFreeKnob; }
    juce::Slider& getStutterTimeBpmKnob() noexcept { return stutterTimeBpmKnob; }
    juce::Slider& getRefreshTimeFreeKnob() noexcept { return refreshTimeFreeKnob; }
    juce::Slider& getRefreshTimeBpmKnob() noexcept { return refreshTimeBpmKnob; }
    juce::Label& getStutterTimeFreeLabel() noexcept { return stutterTimeFreeLabel; }
    juce::Label& getStutterTimeBpmLabel() noexcept { return stutterTimeBpmLabel; }
    juce::Label& getRefreshTimeFreeLabel() noexcept { return refreshTimeFreeLabel; }
    juce::Label& getRefreshTimeBpmLabel() noexcept { return refreshTimeBpmLabel; }
    juce::TextButton& getStutterSyncButton() noexcept { return stutterSyncButton; }
    juce::TextButton& getRefreshSyncButton() noexcept { return refreshSyncButton; }

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void applySyncVisibility();
    bool readSwitch (const juce::String& parameterID) const;
    std::array<juce::Label*, 4> labels();
    std::array<juce::Slider*, 4> knobs();

    juce::AudioProcessorValueTreeState& apvts;

    // Before the controls that draw with them, so that they outlive them.
    LargeKnobLookAndFeel largeKnobLookAndFeel;
    SyncButtonLookAndFeel syncButtonLookAndFeel;
    juce::Typeface::Ptr labelTypeface;

    // The labels lie under their knobs.
    juce::Label stutterTimeFreeLabel, stutterTimeBpmLabel, refreshTimeFreeLabel, refreshTimeBpmLabel;
    juce::Slider stutterTimeFreeKnob, stutterTimeBpmKnob, refreshTimeFreeKnob, refreshTimeBpmKnob;
    juce::TextButton stutterSyncButton, refreshSyncButton;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::array<std::unique_ptr<SliderAttachment>, 4> timeKnobAttachments;
    std::unique_ptr<ButtonAttachment> stutterSyncAttachment, refreshSyncAttachment;

    // Raised by parameterChanged on any thread, cleared by the tick.
    std::atomic<bool> timeLabelsPending { false }, stutterSyncPending { false }, refreshSyncPending { false };
    bool controlsHidden = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimePanel)
};
