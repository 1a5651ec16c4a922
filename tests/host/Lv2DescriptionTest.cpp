// The built LV2 bundle's description as an LV2 host reads it through lilv:
// every parameter of the plug-in is there with its name, plain range and
// default, every menu entry (scale point) carries the plain value that makes
// the plug-in select that very entry, and the maintainer's contact is what the
// build was given: none by default, else a mailto: URI and a homepage.

#include "HostTestSupport.h"
#include "LayoutHost.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#if defined(__GNUC__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <lilv/lilv.h>
#if defined(__GNUC__)
    #pragma GCC diagnostic pop
#endif

using tamborel::hosttest::lv2PluginUri;

namespace
{
struct NodeDeleter
{
    void operator() (LilvNode* node) const { lilv_node_free (node); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

struct ListedScalePoint
{
    juce::String label;
    float value;
};

struct ListedParameter
{
    juce::String label;
    float minimum = 0.0f, maximum = 0.0f, defaultValue = 0.0f;
    std::vector<ListedScalePoint> scalePoints;
};

/** What the bundle says, read once through lilv as a host reads it. */
struct Description
{
    std::map<juce::String, ListedParameter> parameters; // by parameter ID
    juce::String maintainerEmail, maintainerHomepage;
    juce::String revision, licence;
    bool pluginFound = false;
};

class Reader
{
public:
    Reader() : world (lilv_world_new()) {}
    ~Reader() { lilv_world_free (world); }

    Description read (const juce::File& bundle)
    {
        Description description;
        const auto bundlePath = bundle.getFullPathName() + "/";
        Node bundleNode (lilv_new_file_uri (world, nullptr, bundlePath.toRawUTF8()));
        lilv_world_load_bundle (world, bundleNode.get());

        Node plugin (uri (lv2PluginUri));
        const auto* found = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), plugin.get());
        if (found == nullptr)
            return description;
        description.pluginFound = true;
        lilv_world_load_resource (world, plugin.get());

        if (Node email { lilv_plugin_get_author_email (found) })
            description.maintainerEmail = lilv_node_as_string (email.get());
        if (Node homepage { lilv_plugin_get_author_homepage (found) })
            description.maintainerHomepage = lilv_node_as_string (homepage.get());

        const auto doap = juce::String ("http://usefulinc.com/ns/doap#");
        if (const auto release = value (plugin.get(), (doap + "release").toRawUTF8()))
            if (const auto revision = value (release.get(), (doap + "revision").toRawUTF8()))
                description.revision = lilv_node_as_string (revision.get());
        if (const auto licence = value (plugin.get(), (doap + "license").toRawUTF8()))
            description.licence = lilv_node_as_string (licence.get());

        auto* writable = lilv_world_find_nodes (world, plugin.get(), uri (juce::String (patchNamespace) + "writable").get(), nullptr);
        LILV_FOREACH (nodes, i, writable)
        {
            const auto* parameterNode = lilv_nodes_get (writable, i);
            const auto id = juce::String (lilv_node_as_uri (parameterNode)).fromLastOccurrenceOf (":", false, false);
            description.parameters[id] = readParameter (parameterNode);
        }
        lilv_nodes_free (writable);
        return description;
    }

private:
    static constexpr auto patchNamespace = "http://lv2plug.in/ns/ext/patch#";

    Node uri (const juce::String& text) { return Node (lilv_new_uri (world, text.toRawUTF8())); }

    Node value (const LilvNode* subject, const char* predicate) { return Node (lilv_world_get (world, subject, uri (predicate).get(), nullptr)); }

    ListedParameter readParameter (const LilvNode* parameterNode)
    {
        ListedParameter parameter;
        const auto number = [this, parameterNode] (const char* predicate) {
            const auto node = value (parameterNode, predicate);
            return node != nullptr ? lilv_node_as_float (node.get()) : std::numeric_limits<float>::quiet_NaN();
        };
        if (const auto label = value (parameterNode, LILV_NS_RDFS "label"))
            parameter.label = lilv_node_as_string (label.get());
        parameter.minimum = number (LILV_NS_LV2 "minimum");
        parameter.maximum = number (LILV_NS_LV2 "maximum");
        parameter.defaultValue = number (LILV_NS_LV2 "default");

        auto* points = lilv_world_find_nodes (world, parameterNode, uri (LILV_NS_LV2 "scalePoint").get(), nullptr);
        LILV_FOREACH (nodes, i, points)
        {
            const auto* point = lilv_nodes_get (points, i);
            const auto label = value (point, LILV_NS_RDFS "label");
            const auto pointValue = value (point, LILV_NS_RDF "value");
            parameter.scalePoints.push_back ({ label != nullptr ? juce::String (lilv_node_as_string (label.get())) : juce::String(),
                                               pointValue != nullptr ? lilv_node_as_float (pointValue.get()) : std::numeric_limits<float>::quiet_NaN() });
        }
        lilv_nodes_free (points);
        return parameter;
    }

    LilvWorld* world;
};

class Lv2Description : public testing::Test
{
protected:
    static void SetUpTestSuite() { description = new Description (Reader().read (juce::File (TAMBOREL_LV2_BUNDLE))); }
    static void TearDownTestSuite() { delete description; }

    static Description* description;
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    tamborel::tools::LayoutHost plugin;
};

Description* Lv2Description::description = nullptr;

const juce::RangedAudioParameter& asRanged (const juce::AudioProcessorParameter* parameter)
{
    return *dynamic_cast<const juce::RangedAudioParameter*> (parameter);
}
} // namespace

TEST_F (Lv2Description, ListsEveryParameterWithItsPlainRangeAndDefault)
{
    ASSERT_TRUE (description->pluginFound) << "no " << lv2PluginUri << " in " << TAMBOREL_LV2_BUNDLE;
    ASSERT_EQ (description->parameters.size(), plugin.getParameters().size());

    for (const auto* parameter : plugin.getParameters())
    {
        const auto& ranged = asRanged (parameter);
        SCOPED_TRACE (ranged.getParameterID());
        const auto listed = description->parameters.find (ranged.getParameterID());
        ASSERT_NE (listed, description->parameters.end());
        EXPECT_EQ (listed->second.label, ranged.getName (1024));
        EXPECT_FLOAT_EQ (listed->second.minimum, ranged.getNormalisableRange().start);
        EXPECT_FLOAT_EQ (listed->second.maximum, ranged.getNormalisableRange().end);
        EXPECT_NEAR (listed->second.defaultValue, ranged.convertFrom0to1 (ranged.getDefaultValue()), 1.0e-4f * juce::jmax (1.0f, std::abs (listed->second.defaultValue)));
    }
}

TEST_F (Lv2Description, EveryMenuEntrySelectsItsOwnLabelInThePlugin)
{
    ASSERT_TRUE (description->pluginFound);
    int parametersWithMenus = 0;
    for (auto* parameter : plugin.getParameters())
    {
        auto& ranged = *dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto& listed = description->parameters.at (ranged.getParameterID());
        if (listed.scalePoints.empty())
            continue;
        SCOPED_TRACE (ranged.getParameterID());
        ++parametersWithMenus;

        // Every entry the plug-in has is offered, each once.
        ASSERT_TRUE (ranged.isDiscrete());
        ASSERT_EQ ((int) listed.scalePoints.size(), ranged.getNumSteps());
        juce::StringArray labels;
        for (const auto& point : listed.scalePoints)
            labels.addIfNotAlreadyThere (point.label);
        EXPECT_EQ (labels.size(), (int) listed.scalePoints.size());

        // The plug-in takes a host's value as a plain value: the value of an
        // entry must select that entry.
        for (const auto& point : listed.scalePoints)
        {
            SCOPED_TRACE (point.label);
            EXPECT_GE (point.value, listed.minimum);
            EXPECT_LE (point.value, listed.maximum);
            ranged.setValueNotifyingHost (ranged.convertTo0to1 (point.value));
            EXPECT_EQ (ranged.getCurrentValueAsText(), point.label) << "value " << point.value;
        }
    }
    // The 24 Follow choices and the two sync switches.
    EXPECT_EQ (parametersWithMenus, 26);
}

// The release's revision is the build's version, commit and all, as the
// VST3 and the render host report it (BundleContentsTest); the licence is the
// exact one.
TEST_F (Lv2Description, NamesTheBuildsVersionAndItsLicence)
{
    ASSERT_TRUE (description->pluginFound);
    EXPECT_EQ (description->revision, juce::File (TAMBOREL_VERSION_FILE).loadFileAsString().trim());
    EXPECT_EQ (description->licence, "http://spdx.org/licenses/GPL-3.0-or-later.html");
}

// The build's support address and page, unset by default: the description
// then names no contact at all (JUCE alone would write empty IRIs, which read
// as the description file itself). A build that sets them gets a mailto: URI
// and the page; the corrector is run here on a copy of the bundle as the build
// runs it.
TEST (Lv2MaintainerContact, IsWhatTheBuildWasGiven)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const juce::File builtBundle (TAMBOREL_LV2_BUNDLE);
    tamborel::hosttest::ScratchFolder scratch;
    auto builtAddress = juce::String (TAMBOREL_SUPPORT_EMAIL);
    if (builtAddress.startsWithIgnoreCase ("mailto:"))
        builtAddress = builtAddress.substring (7);
    const auto builtEmail = builtAddress.isEmpty() ? juce::String() : "mailto:" + builtAddress;

    struct Case
    {
        const char* name;
        juce::StringArray contactArguments; // empty: the bundle as built
        juce::String email, homepage;
    };
    const Case cases[] = {
        { "as built", {}, builtEmail, TAMBOREL_SUPPORT_URL },
        { "both set", { "--email=help@example.net", "--homepage=https://example.net/help" }, "mailto:help@example.net", "https://example.net/help" },
        { "address only", { "--email=help@example.net" }, "mailto:help@example.net", "" },
        { "address as a URI", { "--email=mailto:help@example.net" }, "mailto:help@example.net", "" },
        { "address as a URI in capitals", { "--email=MAILTO:help@example.net" }, "mailto:help@example.net", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto bundle = builtBundle;
        if (! c.contactArguments.isEmpty())
        {
            bundle = scratch.file (juce::String (c.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz") + ".lv2");
            ASSERT_TRUE (builtBundle.copyDirectoryTo (bundle));
            auto arguments = c.contactArguments;
            arguments.insert (0, bundle.getFullPathName());
            const auto run = tamborel::hosttest::runProgram (TAMBOREL_LV2_CORRECTOR, arguments);
            ASSERT_EQ (run.exitCode, 0) << run.err;
        }
        const auto description = Reader().read (bundle);
        ASSERT_TRUE (description.pluginFound);
        EXPECT_EQ (description.maintainerEmail, c.email);
        EXPECT_EQ (description.maintainerHomepage, c.homepage);
        const auto dsp = bundle.getChildFile ("dsp.ttl").loadFileAsString();
        EXPECT_FALSE (dsp.contains ("<>")) << "an empty IRI";
        EXPECT_FALSE (dsp.contains ("mailto:mailto:"));
        // Run again on a corrected bundle, the other corrections stay as they were.
        const auto occurrences = [&dsp] (const juce::String& key) { return (dsp.length() - dsp.replace (key, {}).length()) / key.length(); };
        EXPECT_EQ (occurrences ("doap:license"), 1);
        EXPECT_EQ (occurrences ("\nplug:Program\n"), 1);
        EXPECT_EQ (occurrences ("doap:Project"), 1);
        EXPECT_EQ (bundle.getChildFile ("ui.ttl").loadFileAsString(), builtBundle.getChildFile ("ui.ttl").loadFileAsString());
    }
}
