#include "EditorGestures.h"

#include "DescribeInEditor.h"
#include "EditorInput.h"
#include "LoadPresetInEditor.h"
#include "ModulePopupShot.h"
#include "controls/DesignSpace.h"
#include "editor/PageKnobTable.h"

#include <iostream>

namespace tamborel::render
{
namespace
{
constexpr int numPages = 8;

/** Where a parameter's control sits, and the page it needs (0: every page). */
struct ControlPlace
{
    EditorLayout::DesignRect rect;
    int page;
};

std::optional<ControlPlace> placeOf (const juce::String& parameterID)
{
    if (parameterID == "input")
        return ControlPlace { EditorLayout::inputSlider, 0 };
    if (parameterID == "mix")
        return ControlPlace { EditorLayout::mixSlider, 0 };
    if (parameterID == "output")
        return ControlPlace { EditorLayout::outputSlider, 0 };

    for (size_t index = 0; index < PageKnobTable::rows.size(); ++index)
    {
        const auto& row = PageKnobTable::rows[index];
        const auto slot = index % modulesPerPage;
        const auto page = pageOfModule ((int) index);
        if (parameterID == row.mainID)
            return ControlPlace { EditorLayout::moduleMainKnobs[slot], page };
        if (parameterID == row.mixID)
            return ControlPlace { EditorLayout::moduleMixKnobs[slot], page };
    }
    return std::nullopt;
}

/** The page the plug-in shows now, as the host reads its parameter. */
int currentPage (PluginSession& session)
{
    // A block lets changes made in the plug-in's window reach the host's
    // side (an LV2 plug-in reports them from its audio run).
    session.flushParameters();
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (session.findParameter ("pageNum"));
    if (parameter != nullptr)
        return juce::jlimit (1, numPages, juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())));
    auto* plain = session.findParameter ("pageNum");
    return plain != nullptr ? juce::jlimit (1, numPages, 1 + juce::roundToInt (plain->getValue() * (numPages - 1))) : 1;
}

/** Turns the editor to `page` (1..8) with its next-page button, each click
    once the one before has turned the page. */
bool showPage (PluginSession& session, juce::AudioProcessorEditor& editor, int page, juce::String& error)
{
    while (currentPage (session) != page)
    {
        const auto next = currentPage (session) % numPages + 1;
        if (! clickInEditor (editor, centreOf (EditorLayout::nextPageButton, editor), error))
            return false;
        if (! runMessageLoopUntil ([&] { return currentPage (session) == next; }))
        {
            error = "the editor's next-page button never turned to page " + juce::String (next);
            return false;
        }
    }
    return true;
}

bool hover (PluginSession& session, juce::AudioProcessorEditor& editor, const juce::String& parameterID, juce::String& error)
{
    const auto place = placeOf (parameterID);
    if (! place)
    {
        error = "no control shows a value label for \"" + parameterID + "\"";
        return false;
    }
    if (place->page != 0 && ! showPage (session, editor, place->page, error))
        return false;

    const auto target = centreOf (place->rect, editor);
    // Arrive from beside the control, as a hand does, so the window sees
    // the pointer enter it; the value label then shows.
    const auto beside = DesignSpace::forWindow (editor.getWidth(), editor.getHeight()).length (30.0f);
    return movePointerInEditor (editor, target.withY (target.y - juce::roundToInt (beside)), error)
           && seeChangeAfter (
               windowOf (editor), [&] { return movePointerInEditor (editor, target, error); },
               "no value label showed over \"" + parameterID + "\"", error);
}
} // namespace

juce::String checkGestures (const EditorGestures& gestures)
{
    if (gestures.preset && (*gestures.preset < 1 || *gestures.preset > numFactoryPresets))
        return "--preset needs a factory preset number from 1 to " + juce::String (numFactoryPresets);
    if (gestures.hoverParameter.isNotEmpty() && ! placeOf (gestures.hoverParameter))
        return "--hover needs the ID of a parameter with a value label on the main window (input, mix, output, "
               "or a module's main or mix knob such as gateThreshold or gateMix), not \"" + gestures.hoverParameter + "\"";
    if (gestures.presetFile && ! gestures.presetFile->existsAsFile())
        return "--load-preset needs an existing file, not \"" + gestures.presetFile->getFullPathName() + "\"";
    if (gestures.description && gestures.description->trim().isEmpty())
        return "--describe needs a description";
    if (gestures.hoverParameter.isNotEmpty() && gestures.module)
        return "--hover and --module cannot go together: the module's popup covers the value labels";
    return {};
}

std::vector<std::pair<juce::String, juce::String>> settingsBeforeGestures (const EditorGestures& gestures)
{
    std::vector<std::pair<juce::String, juce::String>> settings;
    // Preset N is index N - 1; the one before it is N - 2 (-1: "Default").
    if (gestures.preset)
        settings.emplace_back ("currentPresetIndex", juce::String (*gestures.preset - 2));
    // The editor opens on the module's page, its gear in reach.
    if (gestures.module)
        settings.emplace_back ("pageNum", juce::String (pageOfModule (*gestures.module)));
    return settings;
}

bool performGestures (PluginSession& session, juce::AudioProcessorEditor& editor, const EditorGestures& gestures, juce::String& error)
{
    if (gestures.preset)
    {
        if (! clickInEditor (editor, centreOf (EditorLayout::nextPresetButton, editor), error))
            return false;
        // The plug-in's own state shows the preset's number once it has
        // taken the preset's settings; the host learns of each in its own
        // time. A host whose state shows no parameter tree (the LV2's) hands
        // them on with a block, the number with them.
        const auto applied = [&]
        {
            const auto values = pluginStateValues (session);
            if (values.empty())
            {
                session.flushParameters();
                const auto* number = session.findParameter ("currentPresetIndex");
                return number != nullptr && number->getCurrentValueAsText().getIntValue() == *gestures.preset - 1;
            }
            const auto index = values.find ("currentPresetIndex");
            return index != values.end() && juce::roundToInt (index->second.getDoubleValue()) == *gestures.preset - 1
                   && parametersHold (session, values);
        };
        if (! runMessageLoopUntil (applied))
        {
            error = "the preset bar's next button never applied factory preset " + juce::String (*gestures.preset);
            return false;
        }
    }
    if (gestures.presetFile)
    {
        juce::String outcome;
        if (! loadPresetInEditor (session, editor, *gestures.presetFile, outcome, error))
            return false;
        std::cout << outcome << std::endl;
    }
    if (gestures.description)
    {
        juce::String changed;
        if (! describeInEditor (session, editor, *gestures.description, changed, error))
            return false;
        std::cout << changed;
    }
    if (gestures.freeze && ! clickAndSeeChange (editor, centreOf (EditorLayout::freezeButton, editor), "the freeze button", error))
        return false;
    if (gestures.hoverParameter.isNotEmpty() && ! hover (session, editor, gestures.hoverParameter, error))
        return false;
    if (gestures.module
        && ! (showPage (session, editor, pageOfModule (*gestures.module), error) && clickModuleGear (editor, *gestures.module, error)))
        return false;

    session.flushParameters();
    return true;
}
} // namespace tamborel::render
