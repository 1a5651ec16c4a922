#include "PluginEditor.h"

#include "EditorLayout.h"
#include "ValueDisplay.h"
#include "controls/EmbeddedArtwork.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Square tiles of the scaled artwork, in pixels: small enough that a meter's
// repaint touches few pixels beyond its own, large enough that a whole-window
// paint stays a few hundred blits.
constexpr int artworkTileSize = 64;
constexpr int freezeMessageTicks = 50;

float barProgress (float progress)
{
    return std::isnan (progress) ? 0.0f : juce::jlimit (0.0f, 1.0f, progress);
}
} // namespace

TamborelAudioProcessorEditor::TamborelAudioProcessorEditor (TamborelAudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& tree)
    : juce::AudioProcessorEditor (processorToUse),
      EditorServices (tree),
      audioProcessor (processorToUse),
      stutterModule (processorToUse.stutterModule),
      timePanel (tree),
      slidersAndMeters (*this),
      moduleRow (*this),
      presetBar (processorToUse, statusLabel)
{
    connectParts();
    setUpCentreButtons();

    for (juce::Component* part : { (juce::Component*) &timePanel, (juce::Component*) &slidersAndMeters, (juce::Component*) &moduleRow })
        addAndMakeVisible (part);
    addChildComponent (statusLabel);
    addAndMakeVisible (aiGenButton);
    addAndMakeVisible (freezeButton);
    addAndMakeVisible (presetBar);
    orderKeyboardFocus();

    startTimer (timerPeriodMs);

    setResizable (true, false);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    setSize (800, 600);

    fxModulePopup = std::make_unique<FxModulePopup> (this, apvts);
    fxModulePopup->setVisible (false);
    addChildComponent (*fxModulePopup);

    aiGenPopup = std::make_unique<AiGenPopup> (this);
    aiGenPopup->setVisible (false);
    addChildComponent (*aiGenPopup);

    progressIndicator = std::make_unique<ProgressIndicator>();
    progressIndicator->setSize (800, 600);
    progressIndicator->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*progressIndicator);

    resized();
}

TamborelAudioProcessorEditor::~TamborelAudioProcessorEditor()
{
    // First of all: a running generation writes parameters whose listeners
    // reach into this window. It finishes its writes (milliseconds) and is
    // waited for, so the plug-in keeps the whole result.
    if (aiGenPopup != nullptr)
        aiGenPopup->waitForGeneration();

    stopTimer();

    // The overlay and the popups go before the parts they sit over. Each part
    // then ends its own listeners, menus and questions before its controls go.
    progressIndicator.reset();
    aiGenPopup.reset();
    fxModulePopup.reset();
}

void TamborelAudioProcessorEditor::connectParts()
{
    moduleRow.onGearClicked = [this] (int slot)
    {
        if (fxModulePopup == nullptr)
            return;
        fxModulePopup->showPopupWindow (slot);
        openPopup (*fxModulePopup);
    };
    moduleRow.onPageBound = [this] { redrawPage(); };
    moduleRow.onKnobMoved = [this] { updateSliderLabelText(); };
    slidersAndMeters.onSliderMoved = [this] { updateSliderLabelText(); };

    presetBar.onPresetApplied = [this] { refreshAfterPreset(); };
    presetBar.onParametersReset = [this]
    {
        moduleRow.updateModuleVisibility();
        timePanel.updateLabelText();
    };
}

void TamborelAudioProcessorEditor::setUpCentreButtons()
{
    aiGenButton.setAlpha (0.0f);
    aiGenButton.onClick = [this]
    {
        if (aiGenPopup == nullptr)
            return;
        aiGenPopup->showPopupWindow();
        openPopup (*aiGenPopup);
    };

    // Freeze belongs to the processor, so a window opened over a frozen
    // plug-in shows it on.
    freezeButton.setLookAndFeel (&freezeButtonLookAndFeel);
    freezeButton.setClickingTogglesState (true);
    freezeButton.setToggleState (audioProcessor.freezeEnabled.load(), juce::dontSendNotification);
    freezeButton.onClick = [this] { toggleFreeze(); };

    for (auto* button : { &aiGenButton, &freezeButton })
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void TamborelAudioProcessorEditor::orderKeyboardFocus()
{
    // The parts cover the window from its corner, so on their own they would
    // come first and in the order they were added. Ordered, keyboard focus
    // still runs through the controls as they read from top to bottom: the
    // preset bar, the generator and freeze buttons, the sync switches, the
    // module row, then the slider labels.
    juce::Component* const readingOrder[] { &presetBar, &aiGenButton, &freezeButton, &timePanel, &moduleRow, &slidersAndMeters };
    int order = 0;
    for (auto* component : readingOrder)
        component->setExplicitFocusOrder (++order);
}

void TamborelAudioProcessorEditor::openPopup (juce::Component& popup)
{
    popup.setBounds (getLocalBounds());
    popup.setVisible (true);
    popup.toFront (false);
    repaint();
}

void TamborelAudioProcessorEditor::refreshAfterPreset()
{
    moduleRow.updateModuleVisibility();
    timePanel.updateLabelText();
    resized();
}

void TamborelAudioProcessorEditor::redrawPage()
{
    rebuildBackgroundIfNeeded();
    repaint();
}

// ---------------------------------------------------------------------------
// Freeze

void TamborelAudioProcessorEditor::toggleFreeze()
{
    const auto wasOn = audioProcessor.freezeEnabled.load();
    audioProcessor.freezeEnabled.store (! wasOn);

    if (wasOn)
    {
        audioProcessor.freezeStartSample.store (std::numeric_limits<double>::quiet_NaN());
        freezeButton.setToggleState (false, juce::dontSendNotification);
        return;
    }

    // The position the audio thread published last; the host's play head
    // belongs to the audio thread alone.
    const auto position = audioProcessor.publishedHostSample.load();
    const auto message = ValueDisplay::freezeMessage (position, audioProcessor.getSampleRate());
    audioProcessor.freezeStartSample.store (message.isNotEmpty() ? position : std::numeric_limits<double>::quiet_NaN());
    freezeButton.setToggleState (true, juce::dontSendNotification);

    if (message.isNotEmpty())
        statusLabel.show (message, freezeMessageTicks);
}

// ---------------------------------------------------------------------------
// Popups and value labels

std::vector<juce::Component*> TamborelAudioProcessorEditor::controlsShownWithTheWindow()
{
    return { &aiGenButton, &freezeButton, progressIndicator.get() };
}

void TamborelAudioProcessorEditor::hideMainInterfaceElements()
{
    moduleRow.hideControls();
    slidersAndMeters.hideControls();
    timePanel.hideControls();
    presetBar.hideControls();
    for (auto* control : controlsShownWithTheWindow())
        if (control != nullptr)
            control->setVisible (false);
}

void TamborelAudioProcessorEditor::showMainInterfaceElements()
{
    moduleRow.showControls();
    slidersAndMeters.showControls();
    presetBar.showControls();
    for (auto* control : controlsShownWithTheWindow())
        if (control != nullptr)
            control->setVisible (true);

    // Last, so the time controls follow the sync switches as they are now.
    timePanel.showControls();
}

void TamborelAudioProcessorEditor::showLabel (juce::Label* label)
{
    if (label == nullptr || label->isVisible())
        return;

    if (! slidersAndMeters.writeAppearingLabel (*label))
        moduleRow.writeAppearingLabel (*label);

    label->setVisible (true);
    label->toFront (false);
}

void TamborelAudioProcessorEditor::updateSliderLabelText()
{
    slidersAndMeters.followSliders();
    moduleRow.followKnobs();
}

juce::String TamborelAudioProcessorEditor::formatBpmValue (float value)
{
    return ValueDisplay::noteDivisionName (value);
}

// ---------------------------------------------------------------------------
// Layout, drawing and refresh

void TamborelAudioProcessorEditor::resized()
{
    const auto space = DesignSpace::forWindow (getWidth(), getHeight());

    for (juce::Component* part : { (juce::Component*) &timePanel, (juce::Component*) &slidersAndMeters,
                                   (juce::Component*) &moduleRow, (juce::Component*) &presetBar })
        part->setBounds (getLocalBounds());

    freezeButtonLookAndFeel.scale = space.scale;
    aiGenButton.setBounds (space.place (EditorLayout::aiGenButton));
    freezeButton.setBounds (space.place (EditorLayout::freezeButton));
    statusLabel.layOut (getLocalBounds(), space);

    for (juce::Component* popup : { (juce::Component*) fxModulePopup.get(), (juce::Component*) aiGenPopup.get() })
        if (popup != nullptr)
            popup->setBounds (getLocalBounds());

    if (progressIndicator != nullptr)
    {
        progressIndicator->setBounds (space.bounds());
        progressIndicator->scale = space.scale;
    }

    rebuildBackgroundIfNeeded();
}

void TamborelAudioProcessorEditor::rebuildBackgroundIfNeeded()
{
    const auto area = DesignSpace::forWindow (getWidth(), getHeight()).bounds();
    const auto page = juce::jlimit (1, 8, ModuleRow::currentPage (apvts));
    if (scaledBackground.isValid() && scaledBackground.getBounds() == area.withZeroOrigin() && scaledBackgroundPage == page)
        return;

    if (pageArtworkPage != page || ! pageArtwork.isValid())
    {
        pageArtwork = EmbeddedArtwork::pageBackground (page);
        pageArtworkPage = page;
    }
    scaledBackground = EmbeddedArtwork::scaleArtwork (pageArtwork, area.getWidth(), area.getHeight());
    scaledBackgroundPage = page;

    backgroundTiles.clear();
    for (int y = 0; y < scaledBackground.getHeight(); y += artworkTileSize)
        for (int x = 0; x < scaledBackground.getWidth(); x += artworkTileSize)
        {
            const auto tile = juce::Rectangle<int> (x, y, artworkTileSize, artworkTileSize).getIntersection (scaledBackground.getBounds());
            backgroundTiles.push_back ({ scaledBackground.getClippedImage (tile), tile });
        }
}

void TamborelAudioProcessorEditor::drawBackground (juce::Graphics& g, juce::Point<int> origin) const
{
    if (backgroundTiles.empty())
        return;

    const auto touches = [&g, origin] (const ArtworkTile& tile) { return g.clipRegionIntersects (tile.area + origin); };

    // A repaint that reaches every tile draws the image in one blit.
    if (std::all_of (backgroundTiles.begin(), backgroundTiles.end(), touches))
    {
        g.drawImageAt (scaledBackground, origin.x, origin.y);
        return;
    }

    for (const auto& tile : backgroundTiles)
        if (touches (tile))
            g.drawImageAt (tile.pixels, tile.area.getX() + origin.x, tile.area.getY() + origin.y);
}

void TamborelAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto space = DesignSpace::forWindow (getWidth(), getHeight());

    drawBackground (g, { space.offsetX, space.offsetY });

    if (progressIndicator == nullptr || ! progressIndicator->isVisible())
        return;

    const auto bar = [&space] (const EditorLayout::DesignRect& r, float progress)
    {
        const auto s = space.scale;
        const auto p = barProgress (progress);
        return juce::Rectangle<float> ((float) space.offsetX + r.x * s, (float) space.offsetY + r.y * s, r.width * s * p, r.height * s);
    };
    g.setColour (juce::Colours::white);
    g.fillRect (bar (EditorLayout::stutterProgressBar, stutterModule.stutterProgress.load (std::memory_order_relaxed)));
    g.fillRect (bar (EditorLayout::refreshProgressBar, stutterModule.refreshProgress.load (std::memory_order_relaxed)));
}

void TamborelAudioProcessorEditor::timerCallback()
{
    timePanel.applyPendingParameterChanges();
    moduleRow.applyPendingPageChange();
    statusLabel.tick();

    if (progressIndicator != nullptr)
    {
        if (! progressIndicator->isVisible())
            progressIndicator->setVisible (true);
        progressIndicator->stutterProgress.store (barProgress (stutterModule.stutterProgress.load (std::memory_order_relaxed)));
        progressIndicator->refreshProgress.store (barProgress (stutterModule.refreshProgress.load (std::memory_order_relaxed)));
        progressIndicator->repaintChangedBars();
    }

    // Only what moved is repainted: the meters and bars ask for their own
    // small areas, the status label for its own when it goes. Everything
    // else repaints on the events that change it.
    constexpr auto relaxed = std::memory_order_relaxed;
    slidersAndMeters.showLevels ({ audioProcessor.inputLevelLeft.load (relaxed), audioProcessor.inputLevelRight.load (relaxed),
                                   audioProcessor.outputLevelLeft.load (relaxed), audioProcessor.outputLevelRight.load (relaxed) });
    ++tickCount;
}
