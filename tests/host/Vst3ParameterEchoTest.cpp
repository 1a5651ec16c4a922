// The VST3 wrapper hands a host's parameter change to the plug-in without
// reporting it back to the host as the plug-in's own edit: while it sets the
// value, a flag of the calling thread (the framework's
// inParameterChangedCallback) tells its parameter listener to stay quiet.
// Without it, each automated value would come back out of the same process
// call as an output change, which a host records as the plug-in moving the
// control. The flag is a thread-local variable, built in a model that needs no
// allocation on a thread's first use (CMakeLists.txt): these cases drive the
// built VST3 through its own process call, each on a thread new to the flag.

#include "RenderHost.h"
#include "parameters/Parameters.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <thread>
#include <vector>

namespace
{
using namespace Steinberg;

// The host's objects below live on the test's stack: counting references
// would only decide when to delete what the stack already owns.
#define TAMBOREL_STACK_OWNED_UNKNOWN(Interface)                                                  \
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override                  \
    {                                                                                              \
        if (FUnknownPrivate::iidEqual (iid, FUnknown_iid) || FUnknownPrivate::iidEqual (iid, Interface##_iid)) \
        {                                                                                          \
            *object = this;                                                                        \
            return kResultOk;                                                                      \
        }                                                                                          \
        *object = nullptr;                                                                         \
        return kNoInterface;                                                                       \
    }                                                                                              \
    uint32 PLUGIN_API addRef() override { return 1; }                                              \
    uint32 PLUGIN_API release() override { return 1; }

/** The changes of one parameter within a block. */
class ParameterQueue final : public Vst::IParamValueQueue
{
public:
    explicit ParameterQueue (Vst::ParamID idToUse) : id (idToUse) {}
    TAMBOREL_STACK_OWNED_UNKNOWN (Vst::IParamValueQueue)

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kInvalidArgument;
        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultOk;
    }

    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        index = getPointCount();
        points.emplace_back (sampleOffset, value);
        return kResultOk;
    }

    Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

/** A block's parameter changes: the host's going in, or the plug-in's
    coming out (every queue it adds is kept). */
class ParameterChanges final : public Vst::IParameterChanges
{
public:
    TAMBOREL_STACK_OWNED_UNKNOWN (Vst::IParameterChanges)

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[(size_t) index].get() : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        index = getParameterCount();
        queues.push_back (std::make_unique<ParameterQueue> (id));
        return queues.back().get();
    }

    std::vector<std::unique_ptr<ParameterQueue>> queues;
};

/** Takes what the plug-in writes of its state. */
class StateStream final : public IBStream
{
public:
    TAMBOREL_STACK_OWNED_UNKNOWN (IBStream)

    tresult PLUGIN_API read (void*, int32, int32* numBytesRead) override
    {
        if (numBytesRead != nullptr)
            *numBytesRead = 0;
        return kResultFalse;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        data.append (buffer, (size_t) numBytes);
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 position, int32, int64* result) override
    {
        if (result != nullptr)
            *result = position;
        return position == (int64) data.getSize() ? kResultOk : kResultFalse;
    }

    tresult PLUGIN_API tell (int64* position) override
    {
        *position = (int64) data.getSize();
        return kResultOk;
    }

    juce::MemoryBlock data;
};

#undef TAMBOREL_STACK_OWNED_UNKNOWN

Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}

/** The plug-in's state document, as its processor saves it. */
std::unique_ptr<juce::XmlElement> savedState (Vst::IComponent& component)
{
    StateStream stream;
    if (component.getState (&stream) != kResultOk)
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (stream.data.getData(), (int) stream.data.getSize());
}

/** The IDs of the parameters whose saved values differ between two states. */
juce::StringArray changedParameterIds (const juce::XmlElement& before, const juce::XmlElement& after)
{
    juce::StringArray changed;
    for (const auto* parameter : after.getChildIterator())
    {
        const auto id = parameter->getStringAttribute ("id");
        const auto* old = before.getChildByAttribute ("id", id);
        if (id.isNotEmpty() && (old == nullptr || old->getStringAttribute ("value") != parameter->getStringAttribute ("value")))
            changed.add (id);
    }
    return changed;
}

struct ProcessCall
{
    const char* name;
    int numSamples; // 0: a host flushing parameter changes between blocks, no audio
    const juce::String* parameterId; // the parameter the host moves, one of its own per call
};

const ProcessCall processCalls[] {
    { "a block of audio", 256, &mixID },
    { "a flush of parameter changes", 0, &outputID },
};

constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;

/** Calls the plug-in's process on a new thread with the host's changes,
    returning the plug-in's. */
std::vector<std::pair<Vst::ParamID, Vst::ParamValue>> process (Vst::IAudioProcessor& processor, const ProcessCall& call,
                                                               ParameterChanges& hostChanges)
{
    juce::AudioBuffer<float> input (numChannels, juce::jmax (call.numSamples, 1)), output (numChannels, juce::jmax (call.numSamples, 1));
    input.clear();
    output.clear();
    float* inputChannels[numChannels];
    float* outputChannels[numChannels];
    for (int c = 0; c < numChannels; ++c)
    {
        inputChannels[c] = input.getWritePointer (c);
        outputChannels[c] = output.getWritePointer (c);
    }
    Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = outputBus.numChannels = numChannels;
    inputBus.channelBuffers32 = inputChannels;
    outputBus.channelBuffers32 = outputChannels;

    ParameterChanges pluginChanges;
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = call.numSamples;
    data.numInputs = data.numOutputs = call.numSamples > 0 ? 1 : 0;
    data.inputs = call.numSamples > 0 ? &inputBus : nullptr;
    data.outputs = call.numSamples > 0 ? &outputBus : nullptr;
    data.inputParameterChanges = &hostChanges;
    data.outputParameterChanges = &pluginChanges;

    tresult result = kResultFalse;
    std::thread audioThread ([&] { result = processor.process (data); });
    audioThread.join();
    EXPECT_EQ (result, kResultTrue);

    std::vector<std::pair<Vst::ParamID, Vst::ParamValue>> reported;
    for (const auto& queue : pluginChanges.queues)
        for (const auto& point : queue->points)
            reported.emplace_back (queue->id, point.second);
    return reported;
}
} // namespace

TEST (Vst3ParameterEcho, AHostsChangeReachesThePluginAndIsNotReportedBack)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::String error;
    auto session = tamborel::render::PluginSession::load (juce::File (TAMBOREL_VST3_BUNDLE), sampleRate, 512, numChannels, error);
    ASSERT_NE (session, nullptr) << error;
    auto& plugin = session->getInstance();
    auto* component = componentOf (plugin);
    ASSERT_NE (component, nullptr);
    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor_iid, (void**) &processor), kResultOk);
    ASSERT_NE (processor, nullptr);

    // Whatever the plug-in still had to report from loading goes out first.
    ParameterChanges none;
    process (*processor, processCalls[0], none);

    for (const auto& call : processCalls)
    {
        SCOPED_TRACE (call.name);
        auto* found = session->findParameter (*call.parameterId);
        ASSERT_NE (found, nullptr) << *call.parameterId;
        // Moved to the far end of its range.
        auto& parameter = *found;
        const auto hostId = tamborel::render::PluginSession::hostIdOf (parameter);
        const auto id = (Vst::ParamID) hostId.getLargeIntValue();
        const auto value = parameter.getValue() < 0.5f ? 1.0 : 0.0;

        const auto before = savedState (*component);
        ASSERT_NE (before, nullptr);
        ParameterChanges hostChanges;
        int32 queueIndex = 0, pointIndex = 0;
        hostChanges.addParameterData (id, queueIndex)->addPoint (0, value, pointIndex);
        const auto reported = process (*processor, call, hostChanges);
        const auto after = savedState (*component);
        ASSERT_NE (after, nullptr);

        // The plug-in took the value: that parameter, and only it, moved.
        const auto changed = changedParameterIds (*before, *after);
        ASSERT_EQ (changed.size(), 1) << changed.joinIntoString (", ");
        EXPECT_TRUE (tamborel::render::PluginSession::hostIdNames (hostId, changed[0])) << hostId << " moved " << changed[0];

        // And did not hand it back as its own edit.
        for (const auto& [reportedId, reportedValue] : reported)
            EXPECT_NE (reportedId, id) << "the host's change to " << parameter.getName (64) << " came back as the plug-in's, value "
                                       << reportedValue;
    }
}
