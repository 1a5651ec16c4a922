#include "EditorGestures.h"

#include "PointerInput.h"
#include "editor/DesignSpace.h"
#include "editor/PageKnobTable.h"

namespace tamborel::render
{
namespace
{
constexpr int modulesPerPage = 3;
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
        const auto page = (int) index / modulesPerPage + 1;
        if (parameterID == row.mainID)
            return ControlPlace { EditorLayout::moduleMainKnobs[slot], page };
        if (parameterID == row.mixID)
            return ControlPlace { EditorLayout::moduleMixKnobs[slot], page };
    }
    return std::nullopt;
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::Point<int> centreOf (const EditorLayout::DesignRect& rect, juce::Point<int> size)
{
    return DesignSpace::forWindow (size.x, size.y).place (rect).getCentre();
}

bool click (unsigned long window, juce::Point<int> position, juce::String& error)
{
    if (! x11::clickAt (window, position.x, position.y))
    {
        error = "could not drive the pointer (the X server needs the XTEST extension)";
        return false;
    }
    // The plug-in acts on the click, then on the calls it posts.
    runMessageLoop (400);
    return true;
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
} // namespace

juce::String checkGestures (const EditorGestures& gestures)
{
    if (gestures.preset && (*gestures.preset < 1 || *gestures.preset > numFactoryPresets))
        return "--preset needs a factory preset number from 1 to " + juce::String (numFactoryPresets);
    if (gestures.hoverParameter.isNotEmpty() && ! placeOf (gestures.hoverParameter))
        return "--hover needs the ID of a parameter with a value label on the main window (input, mix, output, "
               "or a module's main or mix knob such as gateThreshold or gateMix), not \"" + gestures.hoverParameter + "\"";
    return {};
}

std::vector<std::pair<juce::String, juce::String>> settingsBeforeGestures (const EditorGestures& gestures)
{
    if (! gestures.preset)
        return {};
    // Preset N is index N - 1; the one before it is N - 2 (-1: "Default").
    return { { "currentPresetIndex", juce::String (*gestures.preset - 2) } };
}

bool performGestures (PluginSession& session, unsigned long window, juce::Point<int> size, const EditorGestures& gestures,
                      juce::String& error)
{
    if (gestures.preset && ! click (window, centreOf (EditorLayout::nextPresetButton, size), error))
        return false;

    if (gestures.hoverParameter.isEmpty())
    {
        session.flushParameters();
        return true;
    }

    const auto place = placeOf (gestures.hoverParameter);
    if (! place)
    {
        error = checkGestures (gestures);
        return false;
    }

    if (place->page != 0)
    {
        const auto clicks = (place->page - currentPage (session) + numPages) % numPages;
        for (int i = 0; i < clicks; ++i)
            if (! click (window, centreOf (EditorLayout::nextPageButton, size), error))
                return false;
    }

    const auto target = centreOf (place->rect, size);
    // Arrive from beside the control, as a hand does, so the window sees
    // the pointer enter it.
    x11::movePointerTo (window, target.x, target.y - DesignSpace::forWindow (size.x, size.y).length (30.0f));
    runMessageLoop (100);
    if (! x11::movePointerTo (window, target.x, target.y))
    {
        error = "could not drive the pointer";
        return false;
    }
    runMessageLoop (300);
    session.flushParameters();
    return true;
}
} // namespace tamborel::render
