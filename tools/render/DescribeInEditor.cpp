#include "DescribeInEditor.h"

#include "InputEvents.h"
#include "editor/DesignSpace.h"
#include "generator/AiGenPopupLayout.h"

#include <iostream>

namespace tamborel::render
{
namespace
{
void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Every parameter's normalised value but the wrapper's bypass switch. */
std::vector<float> parameterValues (PluginSession& session)
{
    std::vector<float> values;
    auto& instance = session.getInstance();
    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter())
            values.push_back (parameter->getValue());
    return values;
}

juce::String describeChanges (PluginSession& session, const std::vector<float>& before)
{
    auto& instance = session.getInstance();
    juce::String text;
    size_t index = 0;
    for (auto* parameter : instance.getParameters())
    {
        if (parameter == instance.getBypassParameter())
            continue;
        if (index < before.size() && parameter->getValue() != before[index])
            text << parameter->getParameterIndex() << '\t' << PluginSession::hostIdOf (*parameter) << '\t' << parameter->getName (1024)
                 << '\t' << parameter->getCurrentValueAsText() << '\n';
        ++index;
    }
    return text;
}

bool clickOnScreen (juce::Component& editor, juce::Point<int> positionInEditor, juce::String& error)
{
    const auto onScreen = editor.localPointToGlobal (positionInEditor);
    if (! x11::clickAt (onScreen.x, onScreen.y))
    {
        error = "the X server offers no XTEST extension";
        return false;
    }
    runMessageLoop (300);
    return true;
}

juce::Point<int> centreOfPopupControl (const AiGenPopupLayout::DesignRect& rect, int width, int height)
{
    using namespace AiGenPopupLayout;
    const auto scale = scaleFor (width, height);
    return { pixels (rect.x, scale) + pixels (rect.width, scale) / 2, pixels (rect.y, scale) + pixels (rect.height, scale) / 2 };
}

/** Waits until the generation's changes have reached the host and stayed
    put for a while; a description that matches nothing changes nothing,
    which shows once the wait for a first change runs out. */
void waitForSettledChanges (PluginSession& session, const std::vector<float>& before)
{
    constexpr int pollMs = 150, settledPolls = 4, firstChangeWithinMs = 6000, longestMs = 20000;
    auto previous = before;
    int unchangedPolls = 0;
    for (int elapsed = 0; elapsed < longestMs; elapsed += pollMs)
    {
        runMessageLoop (pollMs);
        session.flushParameters(); // an LV2 hands the editor's changes on with a block
        const auto now = parameterValues (session);
        const bool changedAtAll = now != before;
        unchangedPolls = now == previous ? unchangedPolls + 1 : 0;
        previous = now;
        if ((changedAtAll && unchangedPolls >= settledPolls) || (! changedAtAll && elapsed >= firstChangeWithinMs))
            return;
    }
}
} // namespace

bool describeInEditor (PluginSession& session, juce::Component& editor, const juce::String& description,
                       juce::String& changedParameters, juce::String& error)
{
    const auto before = parameterValues (session);
    const auto width = editor.getWidth(), height = editor.getHeight();

    const auto generatorButton = DesignSpace::forWindow (width, height).place (EditorLayout::aiGenButton).getCentre();
    if (! clickOnScreen (editor, generatorButton, error))
        return false;

    // Into the box, as a user would, and over the text it holds.
    if (! clickOnScreen (editor, centreOfPopupControl (AiGenPopupLayout::descriptionEditor, width, height), error))
        return false;
    x11::selectAll();
    std::string typingError;
    if (! x11::typeText (description.toStdString(), typingError))
    {
        error = typingError;
        return false;
    }
    runMessageLoop (300);

    if (! clickOnScreen (editor, centreOfPopupControl (AiGenPopupLayout::generateButton, width, height), error))
        return false;
    waitForSettledChanges (session, before);
    runMessageLoop (300); // the popup closes itself once it has shown the result

    changedParameters = describeChanges (session, before);
    if (changedParameters.isEmpty())
        // A description that matches nothing, or a host that is not told: the
        // framework's VST3 hosting keeps its parameters unaware of changes a
        // plug-in makes off its message thread, as the generator's worker does.
        std::cerr << "tamborel-render: note: no parameter change reached the host" << std::endl;
    return true;
}
} // namespace tamborel::render
