#pragma once

#include "parameters/Parameters.h"
#include "engine/StutterMainModule.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tamborel
{
/** Copies the parameter tree into the engine's modules, each value limited to
    what its module accepts, and switches modules on as they leave their
    defaults. Walks the parameter table in creation order, so a module's
    setters are listed here in the order of its parameters and no ID is
    spelled again. Runs on whatever thread changes a parameter, possibly on
    several at once; none of them ever waits for another. */
class ParameterTransfer
{
public:
    /** Where the global gains and mix go. */
    struct GlobalTargets
    {
        std::atomic<float>& inputDb;
        std::atomic<float>& mixPercent;
        std::atomic<float>& outputDb;
    };

    ParameterTransfer (juce::AudioProcessorValueTreeState& tree, StutterMainModule& engine, GlobalTargets globals);

    /** Copies the whole tree into the modules and the globals. When it ends
        with no other pass running, every copy equals the tree. */
    void run();

    /** True when the last pass read exactly every module parameter once. */
    bool lastPassCoveredEveryParameter() const noexcept { return coveredEveryParameter.load(); }

private:
    template <typename Module>
    class ModuleWriter;

    template <typename Module>
    ModuleWriter<Module> writer (Module& module, int moduleIndex);

    void runPass();
    float readValue (int tableIndex) const noexcept { return values[(size_t) tableIndex].load(); }

    StutterMainModule& engine;
    GlobalTargets globalTargets;
    std::vector<EngineValue> values; // parameter table order
    EngineValue inputValue, mixValue, outputValue;
    std::atomic<bool> coveredEveryParameter { true }; // passes may run on several threads at once

    // Passes running now, and whether one began while another ran.
    std::atomic<int> passesInFlight { 0 };
    std::atomic<bool> passesOverlapped { false };
};
} // namespace tamborel
