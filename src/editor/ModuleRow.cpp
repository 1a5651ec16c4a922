/*
 * Shows three modules at a time and swaps which parameters their knobs drive when the page
 * changes. The page parameter is the source of truth: the page buttons write it and re-bind at
 * once, while a change from elsewhere only raises a flag that applyPendingPageChange picks up on
 * the message thread. Both paths end in updateModuleVisibility, which looks up the rows of the
 * page in one static table and rebuilds the slider attachments. The window hears about clicks,
 * knob moves and re-binding through callbacks that may be unset.
 */
#include "ModuleRow.h"

#include "EditorLayout.h"

namespace
{
// The last page reads table rows 21 to 23, so the knob table needs at least numPages * numSlots =
// 24 rows.
constexpr int numPages = 8;
// Below the knob by this share of its height.
constexpr float knobLabelDrop = 1.2f;

void styleModuleKnob (RangeKnobSlider& knob, juce::LookAndFeel& lookAndFeel)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (&lookAndFeel);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::white.withAlpha (0.0f));
}
} // namespace

// Built once, on the first call, and shared by reference. Row order decides the page and slot: the
// first three rows are page 1, the next three page 2, and so on.
const std::array<ModuleRow::ModuleKnobRow, tamborel::numModules>& ModuleRow::moduleKnobTable()
{
// Pastes the constant names together: a stem X in the list becomes XID and XRangeID, so both
// constants must exist for each main and mix stem.
#define TAMBOREL_PAGE_KNOB_ROW(main, mix, suffix) ModuleKnobRow { main##ID, main##RangeID, mix##ID, mix##RangeID, suffix },
    static const std::array table { TAMBOREL_PAGE_KNOB_LIST (TAMBOREL_PAGE_KNOB_ROW) };
#undef TAMBOREL_PAGE_KNOB_ROW
    static_assert (std::tuple_size_v<decltype (table)> == tamborel::numModules);
    return table;
}

// Rounds because the tree stores the page as a float, so 2.9999 still reads as page 3. The result
// is not clamped; updateModuleVisibility checks the range itself.
int ModuleRow::currentPage (const juce::AudioProcessorValueTreeState& tree)
{
    const auto* page = tree.getRawParameterValue (pageNumID);
    return page != nullptr ? juce::roundToInt (page->load()) : 1;
}

ModuleRow::ModuleRow (EditorServices& window) : apvts (window.apvts)
{
    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        // The first page's rows only give the knobs valid IDs to be built with; the call at the
        // end of the constructor binds them to the page that is really current.
        const auto& row = moduleKnobTable()[slot];
        moduleMainKnobs[slot] = std::make_unique<RangeKnobSlider> (&window, &moduleMainLabels[slot], apvts, row.mainID, row.mainRangeID);
        moduleMixKnobs[slot] = std::make_unique<RangeKnobSlider> (&window, &moduleMixLabels[slot], apvts, row.mixID, row.mixRangeID);

        auto& mainKnob = *moduleMainKnobs[slot];
        auto& mixKnob = *moduleMixKnobs[slot];
        styleModuleKnob (mainKnob, smallKnobLookAndFeel);
        addAndMakeVisible (mainKnob);
        styleModuleKnob (mixKnob, smallKnobLookAndFeel);
        mixKnob.setTextValueSuffix (" %");
        addAndMakeVisible (mixKnob);

        ValueLabelBinding::style (moduleMainLabels[slot], window, mainKnob, *this);
        ValueLabelBinding::style (moduleMixLabels[slot], window, mixKnob, *this);
    }

    // Needs the knobs to exist, since it dereferences them. The bindings are temporary but refer
    // to the member labels, so the pointers stored below stay valid after they go.
    const auto bindings = valueLabelBindings();
    for (size_t i = 0; i < bindings.size(); ++i)
    {
        labelHoverAreas[i].editor = &window;
        labelHoverAreas[i].label = &bindings[i].label;
        addAndMakeVisible (labelHoverAreas[i]);
    }

    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        moduleMainKnobs[slot]->addListener (this);
        moduleMixKnobs[slot]->addListener (this);
    }

    for (auto* page : { &prevPageButton, &nextPageButton })
        page->setLookAndFeel (&pageNumButtonLookAndFeel);
    prevPageButton.onClick = [this] { changePage (-1); };
    nextPageButton.onClick = [this] { changePage (+1); };
    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        auto& gear = gearButtons[slot];
        gear.setLookAndFeel (&gearButtonLookAndFeel);
        gear.setWantsKeyboardFocus (false);
        gear.onClick = [this, slot]
        {
            if (onGearClicked)
                onGearClicked ((int) slot);
        };
    }
    for (auto* button : { &prevPageButton, &nextPageButton, &gearButtons[0], &gearButtons[1], &gearButtons[2] })
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (button);
    }

    // Automation and state restores move the page too while the window is open.
    apvts.addParameterListener (pageNumID, this);
    // Runs after the listener is registered, so a page change is either read here or flagged for
    // the next tick. The callbacks are still unset at this point, so the owner is not told of this
    // first binding.
    updateModuleVisibility();
}

ModuleRow::~ModuleRow()
{
    // No listener call may start once the controls begin to go; removing a
    // listener waits for a call that is running on another thread.
    apvts.removeParameterListener (pageNumID, this);
}

std::array<ValueLabelBinding, 2 * ModuleRow::numSlots> ModuleRow::valueLabelBindings()
{
    using Unit = ValueLabelBinding::Unit;
    return { {
        { moduleMainLabels[0], *moduleMainKnobs[0], Unit::knobSuffix },
        { moduleMainLabels[1], *moduleMainKnobs[1], Unit::knobSuffix },
        { moduleMainLabels[2], *moduleMainKnobs[2], Unit::knobSuffix },
        { moduleMixLabels[0], *moduleMixKnobs[0], Unit::knobSuffix },
        { moduleMixLabels[1], *moduleMixKnobs[1], Unit::knobSuffix },
        { moduleMixLabels[2], *moduleMixKnobs[2], Unit::knobSuffix },
    } };
}

void ModuleRow::resized()
{
    const auto space = designSpace();
    prevPageButton.setBounds (space.place (EditorLayout::prevPageButton));
    nextPageButton.setBounds (space.place (EditorLayout::nextPageButton));
    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        gearButtons[slot].setBounds (space.place (EditorLayout::gearButtons[slot]));
        moduleMainKnobs[slot]->setBounds (space.place (EditorLayout::moduleMainKnobs[slot]));
        moduleMixKnobs[slot]->setBounds (space.place (EditorLayout::moduleMixKnobs[slot]));
    }
    // Comes last because the labels are placed from the bounds the knobs have just been given.
    layOutValueLabels (space);
}

void ModuleRow::layOutValueLabels (const DesignSpace& space)
{
    const auto bindings = valueLabelBindings();
    for (const auto& binding : bindings)
        ValueLabelBinding::applyFont (binding.label, space);

    // Each label sits just below its knob: the main label reaches out to the
    // left, the mix label to the right.
    const auto labelHeight = space.length (ValueLabelBinding::labelHeight);
    const auto knobHeight = space.length (EditorLayout::moduleMainKnobs[0].height);
    // With a knob top at 465 and a height of 42, the label starts at 465 + 50.4, cut to 515.
    const auto labelTop = [knobHeight] (juce::Rectangle<int> knob) { return (int) ((float) knob.getY() + knobLabelDrop * (float) knobHeight); };
    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        const auto main = moduleMainKnobs[slot]->getBounds();
        const auto mix = moduleMixKnobs[slot]->getBounds();
        // Both labels are two knob widths wide. For knobs 42 wide, a main knob at x 110 gets a
        // label from 68 to 152, and a mix knob at x 183 gets one from 183 to 267.
        moduleMainLabels[slot].setBounds (main.getX() - main.getWidth(), labelTop (main), 2 * main.getWidth(), labelHeight);
        moduleMixLabels[slot].setBounds (mix.getX(), labelTop (mix), 2 * mix.getWidth(), labelHeight);
    }

    // The hover areas copy the label bounds, so they must be set after the labels have moved.
    for (size_t i = 0; i < bindings.size(); ++i)
        labelHoverAreas[i].setBounds (bindings[i].label.getBounds());
}

void ModuleRow::changePage (int step)
{
    const auto page = currentPage (apvts);
    // Only the sign of step counts, and the ends wrap: back from page 1 gives 8, forward from page
    // 8 gives 1.
    const auto newPage = step < 0 ? (page >= 2 ? page - 1 : numPages) : (page >= numPages ? 1 : page + 1);

    if (auto* parameter = apvts.getParameter (pageNumID))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) newPage));

    // Re-binds now rather than on the next tick. The parameter write also raises the pending flag,
    // but the tick then finds the page already bound and does nothing more.
    updateModuleVisibility();
}

// An out-of-range page leaves the knobs, boundPage and attachments as they were.
void ModuleRow::updateModuleVisibility()
{
    const auto page = currentPage (apvts);
    if (page < 1 || page > numPages)
        return;

    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        // Page 3, slot 1 gives (3 - 1) * 3 + 1 = row 7.
        const auto& row = moduleKnobTable()[(size_t) (page - 1) * numSlots + slot];
        auto& mainKnob = *moduleMainKnobs[slot];
        auto& mixKnob = *moduleMixKnobs[slot];

        // The old attachments must go before the new ones are made. Plain assignment would build
        // the new one first, and the range and value it gives the knob would be written through
        // the old one into the previous page's parameter.
        moduleMainAttachments[slot].reset();
        moduleMixAttachments[slot].reset();
        moduleMainAttachments[slot] = std::make_unique<SliderAttachment> (apvts, row.mainID, mainKnob);
        moduleMixAttachments[slot] = std::make_unique<SliderAttachment> (apvts, row.mixID, mixKnob);
        mainKnob.setParameterIDs (row.mainID, row.mainRangeID);
        mixKnob.setParameterIDs (row.mixID, row.mixRangeID);
        // Only the main knob's unit differs between modules; the mix knob keeps the percent suffix
        // from the constructor.
        mainKnob.setTextValueSuffix (row.mainSuffix);
    }

    // Set before the callback, so a listener that asks for the bound page gets the new one.
    boundPage = page;
    if (onPageBound)
        onPageBound();
}

void ModuleRow::parameterChanged (const juce::String&, float)
{
    // Any thread, the audio thread included: no component, no allocation, no lock.
    pagePending.store (true);
}

void ModuleRow::applyPendingPageChange()
{
    // The flag is cleared before the page is read, so a change arriving in between raises it again
    // for the next tick. A page that moved away and back between two ticks causes no re-binding.
    if (pagePending.exchange (false) && currentPage (apvts) != boundPage)
        updateModuleVisibility();
}

void ModuleRow::sliderValueChanged (juce::Slider*)
{
    // Attaching a knob can move it too, so this may run during construction, before the owner has
    // set the callback.
    if (onKnobMoved)
        onKnobMoved();
}

bool ModuleRow::writeAppearingLabel (juce::Label& label)
{
    return ValueLabelBinding::writeAppearingText (valueLabelBindings(), label);
}

void ModuleRow::followKnobs()
{
    ValueLabelBinding::followControls (valueLabelBindings());
}

// Hiding and showing share this list, so a control added here is both hidden and brought back. The
// hover areas belong in it, but the value labels do not, as showing them here would bypass the
// hover.
std::vector<juce::Component*> ModuleRow::controlsShownWithTheWindow()
{
    std::vector<juce::Component*> controls;
    for (size_t slot = 0; slot < numSlots; ++slot)
        controls.insert (controls.end(), { moduleMainKnobs[slot].get(), moduleMixKnobs[slot].get(), &gearButtons[slot],
                                           &getMainLabelHoverArea (slot), &getMixLabelHoverArea (slot) });
    controls.insert (controls.end(), { &prevPageButton, &nextPageButton });
    return controls;
}

void ModuleRow::hideControls()
{
    // The value labels come back by their own rule (a hover), so only hiding
    // touches them.
    for (auto* control : controlsShownWithTheWindow())
        control->setVisible (false);
    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        moduleMainLabels[slot].setVisible (false);
        moduleMixLabels[slot].setVisible (false);
    }
}

void ModuleRow::showControls()
{
    for (auto* control : controlsShownWithTheWindow())
        control->setVisible (true);
}
