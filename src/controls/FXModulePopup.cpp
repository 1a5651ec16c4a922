#include "FXModulePopup.h"

#include "EmbeddedArtwork.h"
#include "parameters/Parameters.h"

#include <array>

namespace
{
// The artwork's panel, in design units, where the title sits.
constexpr float titleX = 275.0f, titleY = 150.0f, titleWidth = 250.0f, titleHeight = 24.0f;
constexpr float titleFontHeight = 25.0f;
constexpr float titleKerning = 0.12f;

float scaleFor (int width, int height)
{
    return std::min ((float) width / 800.0f, (float) height / 600.0f);
}
} // namespace

FxModulePopup::FxModulePopup (EditorServices* editorToUse, juce::AudioProcessorValueTreeState& tree)
    : editor (editorToUse), apvts (tree)
{
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    titleLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    titleLabel.setInterceptsMouseClicks (false, false);
    if (auto typeface = EmbeddedArtwork::makeLabelTypeface())
        titleLabel.setFont (juce::Font (typeface));
    addAndMakeVisible (titleLabel);
}

FxModulePopup::~FxModulePopup() = default;

juce::String FxModulePopup::getModuleNameForIndex (int moduleIndex)
{
    static const std::array<const char*, tamborel::numModules> moduleNames {
        "GATE", "SIDECHAIN", "FADE", "LO PASS", "HI PASS", "PHONE", "SATURATE", "DISTORT",
        "EXCITE", "BITCRUSH", "LOFI", "VINYL", "VIBRATO", "TREMOLO", "TAPESIM", "CHORUS",
        "FLANGER", "PHASER", "DEESS", "DELAY", "REVERB", "SPREAD", "COMP", "LIMITER"
    };
    if (moduleIndex < 0 || moduleIndex >= tamborel::numModules)
        return "UNKNOWN";
    return moduleNames[(size_t) moduleIndex];
}

int FxModulePopup::moduleIndexForSlot (int pageSlot) const
{
    const auto* page = apvts.getRawParameterValue (pageNumID);
    const auto pageNumber = page != nullptr ? (int) page->load() : 1;
    return pageNumber * 3 + pageSlot - 3;
}

void FxModulePopup::showPopupWindow (int pageSlot)
{
    currentSlot = pageSlot;
    isOpen = true;
    titleLabel.setText (getModuleNameForIndex (moduleIndexForSlot (pageSlot)), juce::dontSendNotification);
    updateBackground();

    if (editor != nullptr)
        editor->hideMainInterfaceElements();

    setVisible (true);
    toFront (false);
    resized();
    repaint();
}

void FxModulePopup::hidePopupWindow()
{
    isOpen = false;
    currentSlot = -1;

    if (editor != nullptr)
        editor->showMainInterfaceElements();

    setVisible (false);
    repaint();
}

void FxModulePopup::mouseUp (const juce::MouseEvent&)
{
    if (isOpen)
        hidePopupWindow();
}

void FxModulePopup::updateBackground()
{
    // Decoded and scaled only for an open popup: most windows never open it.
    if (! backgroundImage.isValid())
        backgroundImage = EmbeddedArtwork::fxModulePopupBackground();
    if (scaledBackground.getBounds() != getLocalBounds())
        scaledBackground = EmbeddedArtwork::fitArtwork (backgroundImage, getWidth(), getHeight());
}

void FxModulePopup::paint (juce::Graphics& g)
{
    if (scaledBackground.isValid())
        g.drawImageAt (scaledBackground, 0, 0);
    else
        g.fillAll (juce::Colours::black.withAlpha (0.8f));
}

void FxModulePopup::resized()
{
    const auto s = scaleFor (getWidth(), getHeight());

    if (isOpen)
        updateBackground();

    titleLabel.setBounds ((int) (titleX * s), (int) (titleY * s), (int) (titleWidth * s), (int) (titleHeight * s));
    titleLabel.setFont (titleLabel.getFont().withHeight (titleFontHeight * s).withExtraKerningFactor (titleKerning * s));
}
