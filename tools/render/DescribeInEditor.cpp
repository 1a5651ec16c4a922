#include "DescribeInEditor.h"

#include "EditorInput.h"
#include "InputEvents.h"
#include "generator/AiGenPopupLayout.h"

#include <cstring>
#include <iostream>
#include <map>

namespace tamborel::render
{
namespace
{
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

juce::String describeHostChanges (PluginSession& session, const std::vector<float>& before)
{
    auto& instance = session.getInstance();
    juce::String text;
    size_t index = 0;
    for (auto* parameter : instance.getParameters())
    {
        if (parameter == instance.getBypassParameter())
            continue;
        if (index < before.size() && parameter->getValue() != before[index])
            text << PluginSession::listingLine (*parameter, session.listedValueOf (*parameter));
        ++index;
    }
    return text;
}

juce::Point<int> centreOfPopupControl (const AiGenPopupLayout::DesignRect& rect, int width, int height)
{
    return DesignSpace::forWindow (width, height).place (rect).getCentre();
}

/** The plug-in's parameter tree (root "PARAMETERS") inside a saved state. A
    host's own state may wrap the plug-in's in further XML (a VST3 host keeps
    it base64-encoded in one of its elements), so those are searched too. */
std::unique_ptr<juce::XmlElement> parameterTreeIn (const juce::MemoryBlock& block, int depth = 0)
{
    if (depth > 3)
        return nullptr;
    const auto* bytes = static_cast<const char*> (block.getData());
    static constexpr char binaryXmlMagic[] { 'V', 'C', '2', '!' };

    std::vector<std::unique_ptr<juce::XmlElement>> documents;
    for (size_t i = 0; i + 8 <= block.getSize(); ++i)
        if (std::memcmp (bytes + i, binaryXmlMagic, sizeof (binaryXmlMagic)) == 0)
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (bytes + i, (int) (block.getSize() - i)))
                documents.push_back (std::move (xml));
    if (documents.empty())
        if (auto xml = juce::parseXML (block.toString()))
            documents.push_back (std::move (xml));

    for (auto& document : documents)
    {
        if (document->hasTagName ("PARAMETERS"))
            return std::move (document);
        for (auto* element : document->getChildIterator())
        {
            juce::MemoryBlock decoded;
            if (decoded.fromBase64Encoding (element->getAllSubText().trim()))
                if (auto tree = parameterTreeIn (decoded, depth + 1))
                    return tree;
        }
    }
    return nullptr;
}

} // namespace

std::map<juce::String, juce::String> pluginStateValues (PluginSession& session)
{
    juce::MemoryBlock state;
    session.getInstance().getStateInformation (state);
    std::map<juce::String, juce::String> values;
    if (auto tree = parameterTreeIn (state))
        for (auto* parameter : tree->getChildWithTagNameIterator ("PARAM"))
            values[parameter->getStringAttribute ("id")] = parameter->getStringAttribute ("value");
    return values;
}

namespace
{
/** What the host can see of the parameters: its parameter objects, and the
    plug-in's own tree in its saved state. The framework's VST3 hosting keeps
    its parameter objects unaware of changes a plug-in makes off its message
    thread (the generator's worker does), while its state always tells. */
struct ParameterSnapshot
{
    std::vector<float> hostValues;
    std::map<juce::String, juce::String> treeValues;

    bool operator== (const ParameterSnapshot& other) const { return hostValues == other.hostValues && treeValues == other.treeValues; }
    bool operator!= (const ParameterSnapshot& other) const { return ! (*this == other); }
};

ParameterSnapshot snapshotOf (PluginSession& session)
{
    return { parameterValues (session), pluginStateValues (session) };
}

/** Waits until the generation's changes have reached the host and stayed
    put for a while; a description that matches nothing changes nothing,
    which shows once the wait for a first change runs out. */
void waitForSettledChanges (PluginSession& session, const ParameterSnapshot& before)
{
    constexpr int pollMs = 150, settledPolls = 4, firstChangeWithinMs = 6000, longestMs = 20000;
    auto previous = before;
    int unchangedPolls = 0;
    for (int elapsed = 0; elapsed < longestMs; elapsed += pollMs)
    {
        runMessageLoop (pollMs);
        session.flushParameters(); // an LV2 hands the editor's changes on with a block
        const auto now = snapshotOf (session);
        const bool changedAtAll = now != before;
        unchangedPolls = now == previous ? unchangedPolls + 1 : 0;
        previous = now;
        if ((changedAtAll && unchangedPolls >= settledPolls) || (! changedAtAll && elapsed >= firstChangeWithinMs))
            return;
    }
}

/** One line per parameter the plug-in's saved state shows changed, as
    --list-parameters writes them, with the plug-in's own plain value. */
juce::String describeTreeChanges (PluginSession& session, const ParameterSnapshot& before, const ParameterSnapshot& after)
{
    juce::String text;
    for (const auto& [id, value] : after.treeValues)
    {
        const auto old = before.treeValues.find (id);
        if (old != before.treeValues.end() && old->second == value)
            continue;
        const auto* parameter = session.findParameter (id);
        const auto* spec = parameter != nullptr ? PluginSession::specOf (*parameter) : nullptr;
        if (spec != nullptr)
            text << PluginSession::listingLine (*parameter, PluginSession::listedValueText (*spec, value.getDoubleValue()));
        else if (parameter != nullptr)
            text << PluginSession::listingLine (*parameter, juce::String (value.getFloatValue()));
    }
    return text;
}

/** The changes as the state shows them, or else as the host's parameter
    objects do (a host may keep a state that lags behind). */
juce::String describeChanges (PluginSession& session, const ParameterSnapshot& before)
{
    const auto after = snapshotOf (session);
    const auto fromTree = describeTreeChanges (session, before, after);
    return fromTree.isNotEmpty() ? fromTree : describeHostChanges (session, before.hostValues);
}
} // namespace

bool describeInEditor (PluginSession& session, juce::Component& editor, const juce::String& description,
                       juce::String& changedParameters, juce::String& error)
{
    const auto before = snapshotOf (session);
    const auto width = editor.getWidth(), height = editor.getHeight();
    const auto window = windowOf (editor);
    // The main window's freeze button, which the open popup hides and the
    // description leaves alone: it shows again once the popup has closed.
    const auto freezeButton = DesignSpace::forWindow (width, height).place (EditorLayout::freezeButton);
    const auto mainWindow = settledPicture (window);

    if (! clickAndSeeChange (editor, centreOf (EditorLayout::aiGenButton, editor), "the robot's button", error))
        return false;

    // Into the box, as a user would, and over the text it holds. The keys
    // go where the keyboard focus is, which the popup's box takes.
    if (! clickInEditor (editor, centreOfPopupControl (AiGenPopupLayout::descriptionEditor, width, height), error))
        return false;
    if (! runMessageLoopUntil ([window] { return x11::holdsInputFocus (window); }))
    {
        error = "the description box never took the keyboard focus";
        return false;
    }
    x11::selectAll();
    std::string typingError;
    if (! x11::typeText (description.toStdString(), typingError))
    {
        error = typingError;
        return false;
    }

    // The window takes the keys and the click in the order they were made:
    // the box holds the whole text when Generate sees the click.
    if (! clickInEditor (editor, centreOfPopupControl (AiGenPopupLayout::generateButton, width, height), error))
        return false;
    // The popup closes itself once the generation is complete and it has
    // shown the result, so every change has been made by then; only their
    // way to the host (an LV2's, with a block) is waited for after that. On a
    // loaded machine the generation may pause longer than any quiet spell a
    // wait for settled changes could allow it.
    constexpr int generationDeadlineMs = 20000;
    if (! runMessageLoopUntil ([&] { return sameIn (x11::captureWindow (window), mainWindow, freezeButton); }, generationDeadlineMs))
    {
        error = "the description popup never closed after generating";
        return false;
    }
    waitForSettledChanges (session, before);

    changedParameters = describeChanges (session, before);
    if (changedParameters.isEmpty())
        std::cerr << "tamborel-render: note: no parameter change reached the host" << std::endl;
    return true;
}
} // namespace tamborel::render
