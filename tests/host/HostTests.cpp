// The built VST3 and LV2 loaded through the render host, in separate
// processes, as a DAW loads them: the parameter list a host sees, state
// saved and restored across instances, the gain path, the host transport,
// and the render host's own error handling.

#include "DemoLoop.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#if defined(__GNUC__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <serd/serd.h>
#if defined(__GNUC__)
    #pragma GCC diagnostic pop
#endif

using namespace tamborel::hosttest;

namespace
{
constexpr double sampleRate = 48000.0;

juce::AudioBuffer<float> testSignal (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);
    juce::Random random (77);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (c, i, 0.4f * std::sin (0.031f * (float) i * (float) (c + 1)) + 0.2f * (random.nextFloat() - 0.5f));
    return audio;
}

std::map<juce::String, juce::String> valuesById (const std::vector<ListedParameter>& listing)
{
    std::map<juce::String, juce::String> values;
    for (const auto& parameter : listing)
        values[parameter.id] = parameter.value;
    return values;
}

const ListedParameter* findListed (const std::vector<ListedParameter>& listing, const juce::String& id)
{
    for (const auto& parameter : listing)
        if (parameter.id == id)
            return &parameter;
    return nullptr;
}

/** A parameter of the plug-in as its LV2 description writes it. */
struct DescribedParameter
{
    juce::String uri, label;
};

/** Reads the built LV2 bundle's parameters in the order its description
    writes them, which is the order the plug-in creates them in. It uses serd,
    the parser under lilv, which hands statements on in document order: lilv
    itself, and JUCE's LV2 hosting through it, keep them sorted by URI. Like
    lilv it starts from the manifest and follows the plug-in's rdfs:seeAlso. */
class LV2DescriptionReader
{
public:
    std::vector<DescribedParameter> read (const juce::File& bundle)
    {
        files.add (juce::URL (bundle.getChildFile ("manifest.ttl")).toString (false));
        for (int i = 0; i < files.size(); ++i) // grows as seeAlso links turn up
            if (! readFile (files[i]))
                return {};

        std::vector<DescribedParameter> parameters;
        for (const auto& uri : writable)
            parameters.push_back ({ uri, labels[uri] });
        return parameters;
    }

private:
    bool readFile (juce::String fileUri) // a copy: reading adds to the list it comes from
    {
        SerdNode base = serd_node_from_string (SERD_URI, (const uint8_t*) fileUri.toRawUTF8());
        environment = serd_env_new (&base);
        auto* reader = serd_reader_new (SERD_TURTLE, this, nullptr, onBase, onPrefix, onStatement, nullptr);
        const auto status = serd_reader_read_file (reader, (const uint8_t*) fileUri.toRawUTF8());
        serd_reader_free (reader);
        serd_env_free (environment);
        environment = nullptr;
        EXPECT_EQ (status, SERD_SUCCESS) << "cannot read " << fileUri;
        return status == SERD_SUCCESS;
    }

    juce::String expanded (const SerdNode* node) const
    {
        if (node->type == SERD_URI || node->type == SERD_CURIE)
        {
            auto full = serd_env_expand_node (environment, node);
            const auto text = juce::String::fromUTF8 ((const char*) full.buf, (int) full.n_bytes);
            serd_node_free (&full);
            return text;
        }
        return juce::String::fromUTF8 ((const char*) node->buf, (int) node->n_bytes);
    }

    static SerdStatus onBase (void* handle, const SerdNode* uri)
    {
        return serd_env_set_base_uri (static_cast<LV2DescriptionReader*> (handle)->environment, uri);
    }

    static SerdStatus onPrefix (void* handle, const SerdNode* name, const SerdNode* uri)
    {
        return serd_env_set_prefix (static_cast<LV2DescriptionReader*> (handle)->environment, name, uri);
    }

    static SerdStatus onStatement (void* handle, SerdStatementFlags, const SerdNode*, const SerdNode* subjectNode,
                                   const SerdNode* predicateNode, const SerdNode* objectNode, const SerdNode*, const SerdNode*)
    {
        auto& self = *static_cast<LV2DescriptionReader*> (handle);
        const auto subject = self.expanded (subjectNode), predicate = self.expanded (predicateNode), object = self.expanded (objectNode);
        if (subject == lv2PluginUri && predicate == "http://www.w3.org/2000/01/rdf-schema#seeAlso")
            self.files.addIfNotAlreadyThere (object);
        else if (subject == lv2PluginUri && predicate == "http://lv2plug.in/ns/ext/patch#writable" && ! self.writable.contains (object))
            self.writable.add (object);
        else if (predicate == "http://www.w3.org/2000/01/rdf-schema#label")
            self.labels[subject] = object;
        return SERD_SUCCESS;
    }

    SerdEnv* environment = nullptr;
    juce::StringArray files, writable;
    std::map<juce::String, juce::String> labels;
};

std::vector<ListedParameter> listingOf (const juce::String& bundle, const juce::StringArray& settings = {})
{
    juce::StringArray arguments { "--plugin", bundle, "--list-parameters" };
    arguments.addArray (settings);
    const auto result = runRender (arguments);
    EXPECT_EQ (result.exitCode, 0) << result.err;
    return parseListing (result.out);
}
} // namespace

class HostTest : public testing::TestWithParam<Format>
{
protected:
    juce::String bundle() const { return GetParam().bundle; }

    RunResult run (juce::StringArray arguments) const
    {
        arguments.insert (0, bundle());
        arguments.insert (0, "--plugin");
        return runRender (arguments);
    }

    ScratchFolder scratch;
};

INSTANTIATE_TEST_SUITE_P (BuiltPlugin, HostTest, testing::ValuesIn (builtFormats()),
                          [] (const testing::TestParamInfo<Format>& info) { return std::string (info.param.name); });

TEST_P (HostTest, ListsEveryParameterInCreationOrder)
{
    const auto result = run ({ "--list-parameters" });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto listing = parseListing (result.out);
    ASSERT_EQ (listing.size(), 278u) << result.out;

    // The ID is the one a user types, the value plain and in the
    // parameter's own units, without trailing zeros.
    struct Case
    {
        int index;
        const char* id;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        { 0, "currentPresetIndex", "Current Preset Index", "-1" },
        { 1, "pageNum", "Page Num", "1" },
        { 3, "mix", "Mix", "100" },
        { 5, "stutterSync", "Stutter Sync", "On" },
        { 11, "gateFollow", "Gate Follow", "Stutter" },
        { 12, "gateThreshold", "Gate Threshold", "-30" },
        { 13, "gateThresholdRange", "Gate Threshold Range", "-30" },
        { 45, "lopassFreq", "Lopass Frequency", "8000" },
        { 49, "lopassQ", "Lopass Q", "0.71" },
        { 277, "limiterOutputRange", "Limiter Output Range", "0" },
    };
    for (size_t i = 0; i < listing.size(); ++i)
        EXPECT_EQ (listing[i].index, (int) i) << listing[i].name;
    for (const auto& expected : cases)
    {
        const auto& listed = listing[(size_t) expected.index];
        EXPECT_EQ (listed.id, expected.id) << expected.index;
        EXPECT_EQ (listed.name, expected.name) << expected.index;
        EXPECT_EQ (listed.value, expected.value) << expected.index;
    }

    // The last column is the host's own ID: the number a JUCE VST3
    // publishes (the ID's hash, top bit cleared), the LV2's parameter URI.
    for (const auto& listed : listing)
    {
        if (juce::String (GetParam().name) == "VST3")
            EXPECT_EQ (listed.hostId, juce::String ((juce::uint32) listed.id.hashCode() & 0x7fffffffu)) << listed.id;
        else
            EXPECT_TRUE (listed.hostId.endsWith (juce::String (lv2PluginUri) + ":" + listed.id)) << listed.hostId;
    }
    if (juce::String (GetParam().name) == "VST3")
        return;

    // The order is the plug-in's own, as its built LV2 description writes
    // it, which the render host did not make. (A VST3 host shows the same
    // order, and the VST3's listing is the LV2's line for line.)
    const auto described = LV2DescriptionReader().read (juce::File (TAMBOREL_LV2_BUNDLE));
    ASSERT_EQ (described.size(), listing.size());
    for (size_t i = 0; i < listing.size(); ++i)
    {
        EXPECT_EQ (juce::String (lv2PluginUri) + ":" + listing[i].id, described[i].uri) << i;
        EXPECT_EQ (listing[i].name, described[i].label) << i;
    }
}

TEST (RenderHostListing, IsTheSameForTheVst3AndTheLv2)
{
    // Every kind of parameter off its default: whole numbers, steps of 0.01
    // and 0.1, logarithmic frequencies near both ends, menus and switches
    // by label and by position.
    const juce::StringArray settings { "pageNum=4",         "mix=37.5",          "input=-6.25",       "gateAttack=12.3",
                                       "stutterTimeFree=250", "sidechainShape=3", "lopassFreq=1234.5", "hipassFreq=20.5",
                                       "exciterFreq=19999", "deesserFreq=1000",  "lopassQ=0.71",      "gateFollow=Refresh",
                                       "lopassFollow=2",    "stutterSync=Off",   "refreshSync=0",     "limiterOutputRange=-23.99" };
    for (const auto& run : { juce::StringArray(), settings })
    {
        SCOPED_TRACE (run.isEmpty() ? juce::String ("defaults") : run.joinIntoString (" "));
        const auto vst3 = listingOf (TAMBOREL_VST3_BUNDLE, run);
        const auto lv2 = listingOf (TAMBOREL_LV2_BUNDLE, run);
        ASSERT_EQ (vst3.size(), 278u);
        ASSERT_EQ (lv2.size(), vst3.size());
        for (size_t i = 0; i < vst3.size(); ++i)
            EXPECT_EQ (vst3[i].withoutHostId(), lv2[i].withoutHostId());
    }
}

TEST_P (HostTest, EveryListedSettingIsTakenBackAsItWasListed)
{
    const auto first = listingOf (bundle(), { "mix=37.5", "lopassFreq=1234.5", "gateFollow=Inactive", "stutterSync=Off", "gateAttack=12.3" });
    ASSERT_EQ (first.size(), 278u);

    // Every line given back as id=value: each ID is taken, each value is one
    // the parameter holds (no note that it became something else), and the
    // listing comes out the same.
    juce::StringArray arguments { "--plugin", bundle(), "--list-parameters" };
    for (const auto& listed : first)
        arguments.add (listed.id + "=" + listed.value);
    const auto again = runRender (arguments);
    ASSERT_EQ (again.exitCode, 0) << again.err;
    EXPECT_FALSE (again.err.contains ("note:")) << again.err;
    const auto second = parseListing (again.out);
    ASSERT_EQ (second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ (second[i].withoutHostId() + "\t" + second[i].hostId, first[i].withoutHostId() + "\t" + first[i].hostId);
}

TEST_P (HostTest, SavedStateRestoresInAFreshInstance)
{
    struct Setting
    {
        const char* id;
        const char* value;
    };
    std::vector<Setting> settings {
        { "mix", "37.5" },        { "input", "-6.5" },        { "gateThreshold", "-12" }, { "pageNum", "4" },
        { "lopassFreq", "1234" }, { "stutterTimeFree", "250" }, { "stutterSync", "0" },     { "refreshTimeBpm", "12" },
    };
    settings.push_back ({ "gateFollow", "Refresh" });
    settings.push_back ({ "lopassFollow", "Inactive" });

    const auto firstState = scratch.file ("first.state");
    const auto secondState = scratch.file ("second.state");

    juce::StringArray arguments { "--list-parameters", "--save-state", firstState.getFullPathName() };
    for (const auto& setting : settings)
        arguments.add (juce::String (setting.id) + "=" + setting.value);
    const auto saved = run (arguments);
    ASSERT_EQ (saved.exitCode, 0) << saved.err;
    const auto savedListing = parseListing (saved.out);

    const auto defaults = parseListing (run ({ "--list-parameters" }).out);
    for (const auto& setting : settings)
    {
        const auto* listed = findListed (savedListing, setting.id);
        const auto* fresh = findListed (defaults, setting.id);
        ASSERT_NE (listed, nullptr) << setting.id;
        ASSERT_NE (fresh, nullptr) << setting.id;
        EXPECT_NE (listed->value, fresh->value) << setting.id << " kept its default";
    }

    // A new process restores the state: every value as saved, and saving again gives the same block.
    const auto restored = run ({ "--state", firstState.getFullPathName(), "--list-parameters", "--save-state", secondState.getFullPathName() });
    ASSERT_EQ (restored.exitCode, 0) << restored.err;
    const auto restoredListing = parseListing (restored.out);
    ASSERT_EQ (restoredListing.size(), savedListing.size());
    EXPECT_EQ (valuesById (restoredListing), valuesById (savedListing));

    juce::MemoryBlock first, second;
    ASSERT_TRUE (firstState.loadFileAsData (first));
    ASSERT_TRUE (secondState.loadFileAsData (second));
    EXPECT_GT (first.getSize(), 0u);
    EXPECT_TRUE (first == second) << "the state saved after a restore differs from the one restored";
}

TEST_P (HostTest, MixZeroGivesTheInputTimesTheGains)
{
    struct Case
    {
        int numChannels;
        int blockSize;
        const char* inputDb;
        const char* outputDb;
        double expectedDb;
    };
    const Case cases[] = {
        { 2, 512, "-6", "3", -3.0 },
        { 2, 100, "-6", "3", -3.0 },
        { 1, 512, "0", "-24", -24.0 },
        { 2, 37, "12", "0", 12.0 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (juce::String (testCase.numChannels) + " channels, block " + juce::String (testCase.blockSize) + ", input "
                      + testCase.inputDb + " dB, output " + testCase.outputDb + " dB");
        const auto input = testSignal (testCase.numChannels, (int) (1.3 * sampleRate));
        const auto inputFile = scratch.file ("in.wav");
        const auto outputFile = scratch.file ("out.wav");
        writeWav (inputFile, input, sampleRate);

        const auto result = run ({ "--input", inputFile.getFullPathName(), "--output", outputFile.getFullPathName(), "--block-size",
                                   juce::String (testCase.blockSize), "mix=0", juce::String ("input=") + testCase.inputDb,
                                   juce::String ("output=") + testCase.outputDb });
        ASSERT_EQ (result.exitCode, 0) << result.err;

        double rate = 0.0;
        const auto output = readWav (outputFile, &rate);
        EXPECT_EQ (rate, sampleRate);
        // A mono file goes into both inputs of a plug-in that takes stereo only (LV2).
        ASSERT_GE (output.getNumChannels(), testCase.numChannels);
        ASSERT_EQ (output.getNumSamples(), input.getNumSamples());

        juce::AudioBuffer<float> expected (output.getNumChannels(), input.getNumSamples());
        for (int c = 0; c < expected.getNumChannels(); ++c)
            expected.copyFrom (c, 0, input, juce::jmin (c, input.getNumChannels() - 1), 0, input.getNumSamples());
        expected.applyGain ((float) std::pow (10.0, testCase.expectedDb / 20.0));
        EXPECT_LT (largestDifference (output, expected), 2.0e-6f);
    }
}

TEST_P (HostTest, SliceRepeatsFollowTheHostTempo)
{
    // Default timing: a slice of a dotted eighth repeated until the quarter-note
    // refresh period ends. Inside the replayed part, away from the 15 ms edge
    // fades, the output is the input of one slice length earlier.
    const auto input = tamborel::render::makeDemoLoop (sampleRate, 120.0, 2.0);
    const auto inputFile = scratch.file ("demo.wav");
    writeWav (inputFile, input, sampleRate);
    const auto blockSize = 512;

    const auto render = [&] (const juce::StringArray& extra) {
        const auto outputFile = scratch.file ("out.wav");
        juce::StringArray arguments { "--input", inputFile.getFullPathName(), "--output", outputFile.getFullPathName(),
                                      "--block-size", juce::String (blockSize) };
        arguments.addArray (extra);
        const auto result = run (arguments);
        EXPECT_EQ (result.exitCode, 0) << result.err;
        return readWav (outputFile);
    };

    const auto fade = (int) (0.015 * sampleRate);
    const auto margin = 16;
    const auto expectRepeat = [&] (const juce::AudioBuffer<float>& output, double tempo) {
        const auto beat = 60.0 / tempo * sampleRate;
        const auto slice = (int) std::llround (0.75 * beat);
        const auto period = (int) std::llround (beat);
        // The engine starts at 120 bpm: another tempo is a change, whose first
        // block passes untouched before the first period starts.
        const auto origin = tempo == 120.0 ? 0 : blockSize;
        for (int start = origin; start + period <= output.getNumSamples(); start += period)
        {
            const auto from = start + slice + fade + margin;
            const auto to = start + period - fade - margin;
            EXPECT_LT (largestDifference (output, input, from, to - from, -slice), 1.0e-6f)
                << "tempo " << tempo << ", period starting at " << start;
        }
        EXPECT_GT (largestDifference (output, input), 0.01f) << "tempo " << tempo << ": nothing repeated";
    };

    const auto at120 = render ({ "--tempo", "120" });
    expectRepeat (at120, 120.0);
    expectRepeat (render ({ "--tempo", "90" }), 90.0);

    // A stopped transport: audio passes untouched.
    EXPECT_LT (largestDifference (render ({ "--stopped" }), input), 1.0e-7f);

    // A host without a play head. An LV2 plug-in then gets no position at all
    // and still plays, at 120 bpm. A VST3 always gets a process context; with
    // nothing in it, it says the transport is stopped, so audio passes.
    const auto withoutPlayHead = render ({ "--no-play-head" });
    if (juce::String (GetParam().name) == "LV2")
        EXPECT_EQ (largestDifference (withoutPlayHead, at120), 0.0f);
    else
        EXPECT_LT (largestDifference (withoutPlayHead, input), 1.0e-7f);
}

TEST_P (HostTest, FollowChoicesReachThePluginAsChosen)
{
    // A gate that closes below 0 dBFS silences everything while it runs; with
    // its Follow at "Inactive" it is bypassed and the output is that of no gate
    // at all. A host that picks a menu entry sends the entry's value (0, 1, 2
    // or its label); each must arrive as that very entry.
    const auto inputFile = scratch.file ("in.wav");
    writeWav (inputFile, testSignal (2, (int) (0.8 * sampleRate)), sampleRate);

    const auto render = [&] (const juce::StringArray& settings) {
        const auto outputFile = scratch.file ("out.wav");
        juce::StringArray arguments { "--input", inputFile.getFullPathName(), "--output", outputFile.getFullPathName() };
        arguments.addArray (settings);
        const auto result = run (arguments);
        EXPECT_EQ (result.exitCode, 0) << result.err;
        return readWav (outputFile);
    };

    const auto withoutGate = render ({ "gateMix=0" });
    struct Case
    {
        const char* follow;
        bool bypassed;
    };
    const Case cases[] = {
        { "2", true }, { "Inactive", true }, { "1", false }, { "Refresh", false }, { "0", false },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (juce::String ("gateFollow=") + testCase.follow);
        const auto output = render ({ "gateMix=100", "gateThreshold=0", juce::String ("gateFollow=") + testCase.follow });
        if (testCase.bypassed)
            EXPECT_LT (largestDifference (output, withoutGate), 1.0e-7f);
        else
            EXPECT_GT (largestDifference (output, withoutGate), 0.1f);
    }
}

TEST_P (HostTest, RendersTheDemoLoopWithoutAnInput)
{
    const auto outputFile = scratch.file ("demo.wav");
    const auto result = run ({ "--output", outputFile.getFullPathName(), "--seconds", "2.5", "--sample-rate", "44100" });
    ASSERT_EQ (result.exitCode, 0) << result.err;

    double rate = 0.0;
    const auto output = readWav (outputFile, &rate);
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (output.getNumChannels(), 2);
    EXPECT_EQ (output.getNumSamples(), (int) std::ceil (2.5 * 44100.0));
    const auto peak = output.getMagnitude (0, output.getNumSamples());
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_GT (peak, 0.05f);
    EXPECT_LT (peak, 1.0f);
}

// ---------------------------------------------------------------------------
// The render host's own error handling
// ---------------------------------------------------------------------------

TEST (RenderHostErrors, BadArgumentsFailWithAMessageAndWriteNothing)
{
    ScratchFolder scratch;
    const auto output = scratch.file ("out.wav").getFullPathName();
    const auto vst3 = juce::String (TAMBOREL_VST3_BUNDLE);
    const auto textFile = scratch.file ("plugin.txt");
    textFile.replaceWithText ("not a plug-in");

    struct Case
    {
        juce::StringArray arguments;
        const char* message;
    };
    const Case cases[] = {
        { {}, "no plug-in given" },
        { { "--plugin", vst3 }, "nothing to do" },
        { { "--plugin", vst3, "--output", output, "--tempo", "fast" }, "--tempo needs a number" },
        { { "--plugin", vst3, "--output", output, "--block-size", "0" }, "--block-size needs a number" },
        { { "--plugin", vst3, "--output", output, "--block-size", "12.5" }, "whole number" },
        { { "--plugin", vst3, "--output", output, "--bits", "20" }, "--bits must be" },
        { { "--plugin", vst3, "--output", output, "--sample-rate" }, "needs a value" },
        { { "--plugin", vst3, "--output", output, "--volume", "11" }, "unknown option --volume" },
        { { "--plugin", vst3, "--output", output, "mix" }, "id=value" },
        { { "--plugin", vst3, "--output", output, "--no-play-head", "--stopped" }, "--stopped needs a play head" },
        { { "--plugin", scratch.file ("missing.vst3").getFullPathName(), "--output", output }, "plug-in not found" },
        { { "--plugin", textFile.getFullPathName(), "--output", output }, "cannot tell the plug-in format" },
        { { "--plugin", vst3, "--output", output, "noSuchParameter=1" }, "has no parameter \"noSuchParameter\"" },
        { { "--plugin", vst3, "--output", output, "gateFollow=Sideways" }, "is not a value of gateFollow" },
        { { "--plugin", vst3, "--output", output, "--state", scratch.file ("missing.state").getFullPathName() }, "cannot read the state" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.arguments.joinIntoString (" "));
        const auto result = runRender (testCase.arguments);
        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.err.contains (testCase.message)) << result.err;
        EXPECT_FALSE (scratch.file ("out.wav").exists());
    }
}

TEST (RenderHostErrors, UnreadableInputLeavesAnEarlierOutputAlone)
{
    ScratchFolder scratch;
    const auto input = scratch.file ("input.wav");
    const auto output = scratch.file ("out.wav");
    input.replaceWithText ("this is not audio");
    output.replaceWithText ("an earlier render");

    const auto result = runRender ({ "--plugin", TAMBOREL_VST3_BUNDLE, "--input", input.getFullPathName(), "--output", output.getFullPathName() });
    EXPECT_NE (result.exitCode, 0);
    EXPECT_TRUE (result.err.contains ("cannot read")) << result.err;
    EXPECT_EQ (output.loadFileAsString(), "an earlier render");
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2) << "a temporary file was left behind";
}

TEST (RenderHostErrors, ListsItsUsage)
{
    const auto result = runRender ({ "--help" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.out.contains ("usage: tamborel-render")) << result.out;
}
