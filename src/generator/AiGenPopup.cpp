#include "AiGenPopup.h"

#include "AiGenPopupLayout.h"
#include "controls/EmbeddedArtwork.h"

#include <exception>

namespace
{
constexpr int completionPollMs = 16;

constexpr float descriptionFontHeight = 14.0f;
constexpr float resultFontHeight = 12.0f;
constexpr float generationStatusFontHeight = 14.0f;
} // namespace

AiGenPopup::AiGenPopup (EditorServices* editorToUse)
    : editor (editorToUse)
{
    jassert (editor != nullptr);
    setUpWidgets();
    generator = std::make_unique<DescriptionGenerator> (editor->apvts);
}

AiGenPopup::~AiGenPopup()
{
    waitForGeneration();
    generateButton.setLookAndFeel (nullptr);
}

void AiGenPopup::setUpWidgets()
{
    closeButton.setClickingTogglesState (false);
    closeButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    closeButton.onClick = [this] { hidePopupWindow(); };
    closeButton.setAlpha (0.0f); // the artwork draws the close mark
    addAndMakeVisible (closeButton);

    descriptionEditor.setMultiLine (true, true);
    descriptionEditor.setReturnKeyStartsNewLine (true);
    descriptionEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFFFFFFFF));
    descriptionEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xFF000000));
    descriptionEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF000000));
    descriptionEditor.setFont (juce::Font (descriptionFontHeight, juce::Font::plain));
    descriptionEditor.setText (startingDescription, false);
    descriptionEditor.setWantsKeyboardFocus (true);
    descriptionEditor.setPopupMenuEnabled (true);
    // Escape goes on to the enclosing components; Return already makes a new line.
    descriptionEditor.setEscapeAndReturnKeysConsumed (false);
    addAndMakeVisible (descriptionEditor);

    generateButton.setButtonText (generateText);
    generateButton.setClickingTogglesState (false);
    generateButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    generateButton.onClick = [this] { onAiGenSubmitClicked(); };
    generateButton.setLookAndFeel (&generateButtonLookAndFeel);
    addAndMakeVisible (generateButton);

    resultLabel.setText ({}, juce::dontSendNotification);
    resultLabel.setJustificationType (juce::Justification::topLeft);
    resultLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF000000));
    resultLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xFFFFFFFF).withAlpha ((juce::uint8) 0xE6));
    resultLabel.setFont (juce::Font (resultFontHeight, juce::Font::plain));
    addAndMakeVisible (resultLabel);

    statusLabel.setText ({}, juce::dontSendNotification);
    statusLabel.setJustificationType (juce::Justification::centred);
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF0000FF));
    statusLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xFFFFFFFF).withAlpha ((juce::uint8) 0xCC));
    statusLabel.setFont (juce::Font (generationStatusFontHeight, juce::Font::bold));
    addAndMakeVisible (statusLabel);

    addAndMakeVisible (backgroundComponent);
}

// ---- Opening and closing ----------------------------------------------------

void AiGenPopup::showPopupWindow()
{
    if (popupBlocker == nullptr)
    {
        popupBlocker = std::make_unique<PopupBlocker>();
        addChildComponent (*popupBlocker);
    }
    popupBlocker->setVisible (true);
    popupBlocker->setBounds (getLocalBounds());

    backgroundComponent.toFront (false);
    backgroundComponent.setVisible (true);
    backgroundComponent.setBounds (DesignSpace::forWindow (getWidth(), getHeight()).bounds());

    for (juce::Component* control : { (juce::Component*) &descriptionEditor, (juce::Component*) &generateButton, (juce::Component*) &closeButton })
    {
        control->toFront (false);
        control->setVisible (true);
    }

    resultLabel.setVisible (false);
    statusLabel.setVisible (false);
    resultLabel.toFront (false);
    statusLabel.toFront (false);

    editor->hideMainInterfaceElements();

    setVisible (true);
    toFront (false);
    resized();
    repaint();

    // Focus only goes to a component on screen; a window the host has not
    // shown yet gets it with the first click into the box.
    if (descriptionEditor.isShowing())
        descriptionEditor.grabKeyboardFocus();
}

void AiGenPopup::hidePopupWindow()
{
    if (popupBlocker != nullptr)
        popupBlocker->setVisible (false);
    backgroundComponent.setVisible (false);

    for (juce::Component* control : { (juce::Component*) &closeButton, (juce::Component*) &descriptionEditor, (juce::Component*) &generateButton,
                                      (juce::Component*) &resultLabel, (juce::Component*) &statusLabel })
        control->setVisible (false);

    editor->showMainInterfaceElements();

    setVisible (false);
    repaint();
}

// ---- Generating ---------------------------------------------------------------

void AiGenPopup::onAiGenSubmitClicked()
{
    if (isGenerating.load())
        return;

    const auto description = descriptionEditor.getText().trim();
    if (description.isEmpty() || description == startingDescription)
    {
        resultLabel.setText (emptyDescriptionText, juce::dontSendNotification);
        resultLabel.setVisible (true);
        return;
    }

    isGenerating.store (true);
    generateButton.setEnabled (false);
    generateButton.setButtonText (generatingText);
    statusLabel.setText (analyzingText, juce::dontSendNotification);
    statusLabel.setVisible (true);
    resultLabel.setVisible (false);

    startWorkerOrReportFailure (description);
}

void AiGenPopup::startWorkerOrReportFailure (const juce::String& description)
{
    try
    {
        // The previous worker has posted its completion by now, so the
        // generator's join of it returns at once.
        generator->startGeneration (description);
    }
    catch (const std::exception&)
    {
        // Typically std::system_error: the system refused a new thread. No
        // worker will ever complete, so leave the generating state here and
        // let the user try again.
        isGenerating.store (false);
        generateButton.setEnabled (true);
        generateButton.setButtonText (generateText);
        statusLabel.setText (startFailedText, juce::dontSendNotification);
        statusLabel.setVisible (true);
        return;
    }
    startTimer (completionPollMs);
}

void AiGenPopup::timerCallback()
{
    if (! isGenerating.load() || ! generator->generationComplete())
        return;

    stopTimer();
    isGenerating.store (false);
    statusLabel.setText (completeText, juce::dontSendNotification);
    statusLabel.setVisible (true);
    generateButton.setEnabled (true);
    generateButton.setButtonText (generateText);
    resultLabel.setText (appliedSettingsHeading + generator->getAppliedSettingsText(), juce::dontSendNotification);
    resultLabel.setVisible (true);

    // Closed through a posted call, after this tick has finished with the
    // popup. The reference is made here, on the message thread; a popup
    // destroyed before the call runs leaves it empty and the call does nothing.
    juce::MessageManager::callAsync ([popup = juce::Component::SafePointer<AiGenPopup> (this)] {
        if (popup != nullptr)
            popup->hidePopupWindow();
    });
}

void AiGenPopup::waitForGeneration()
{
    generator->waitForWorker();
}

// ---- Layout -------------------------------------------------------------------

void AiGenPopup::resized()
{
    // The panel and its controls keep to the window's centred design
    // rectangle, as the main window does; the blocker covers everything.
    const auto space = DesignSpace::forWindow (getWidth(), getHeight());
    const auto scale = space.scale;

    closeButton.setBounds (space.place (AiGenPopupLayout::closeButton));
    descriptionEditor.setBounds (space.place (AiGenPopupLayout::descriptionEditor));
    generateButton.setBounds (space.place (AiGenPopupLayout::generateButton));
    resultLabel.setBounds (space.place (AiGenPopupLayout::resultLabel));
    statusLabel.setBounds (space.place (AiGenPopupLayout::statusLabel));

    // The texts grow with the window, as every other text of the editor does.
    const juce::Font descriptionFont (descriptionFontHeight * scale, juce::Font::plain);
    if (descriptionEditor.getFont() != descriptionFont)
        descriptionEditor.applyFontToAllText (descriptionFont, true);
    resultLabel.setFont (juce::Font (resultFontHeight * scale, juce::Font::plain));
    statusLabel.setFont (juce::Font (generationStatusFontHeight * scale, juce::Font::bold));
    if (generateButtonLookAndFeel.scale != scale)
    {
        generateButtonLookAndFeel.scale = scale;
        generateButton.repaint();
    }

    backgroundComponent.setBounds (space.bounds());
    if (popupBlocker != nullptr)
        popupBlocker->setBounds (getLocalBounds());

    if (isVisible())
        updateBackground();
}

void AiGenPopup::updateBackground()
{
    // Decoded on the first opening (most windows never open the popup) and
    // scaled once per size rather than on every paint.
    if (! backgroundImage.isValid())
        backgroundImage = EmbeddedArtwork::aiGenPopupBackground();
    const auto area = backgroundComponent.getLocalBounds();
    if (! area.isEmpty() && backgroundComponent.getImage().getBounds() != area)
        backgroundComponent.setImage (EmbeddedArtwork::scaleArtwork (backgroundImage, area.getWidth(), area.getHeight()));
}
