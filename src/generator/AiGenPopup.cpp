#include "AiGenPopup.h"

#include "controls/EmbeddedArtwork.h"

AiGenPopup::AiGenPopup (EditorServices* editorToUse)
    : editor (editorToUse)
{
}

AiGenPopup::~AiGenPopup()
{
    waitForGeneration();
}

void AiGenPopup::showPopupWindow()
{
    isOpen = true;
    updateBackground();

    if (editor != nullptr)
        editor->hideMainInterfaceElements();

    setVisible (true);
    toFront (false);
    repaint();
}

void AiGenPopup::hidePopupWindow()
{
    isOpen = false;

    if (editor != nullptr)
        editor->showMainInterfaceElements();

    setVisible (false);
}

void AiGenPopup::waitForGeneration()
{
    // No worker exists yet: the description box and the generation come with
    // the generator's own window. Nothing can be running.
}

void AiGenPopup::mouseUp (const juce::MouseEvent&)
{
    if (isOpen)
        hidePopupWindow();
}

void AiGenPopup::paint (juce::Graphics& g)
{
    if (scaledBackground.isValid())
        g.drawImageAt (scaledBackground, 0, 0);
    else
        g.fillAll (juce::Colours::black.withAlpha (0.8f));
}

void AiGenPopup::resized()
{
    if (isOpen)
        updateBackground();
}

void AiGenPopup::updateBackground()
{
    // Decoded and scaled only for an open popup: most windows never open it.
    if (! backgroundImage.isValid())
        backgroundImage = EmbeddedArtwork::aiGenPopupBackground();
    if (scaledBackground.getBounds() != getLocalBounds())
        scaledBackground = EmbeddedArtwork::fitArtwork (backgroundImage, getWidth(), getHeight());
}
