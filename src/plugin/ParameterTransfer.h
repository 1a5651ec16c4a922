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
    spelled again. Runs on whatever thread changes a parameter. */
class ParameterTransfer
{
public:
    ParameterTransfer (juce::AudioProcessorValueTreeState& tree, StutterMainModule& engine);

    struct Globals
    {
        float inputDb, mixPercent, outputDb;
    };

    /** One whole pass over the 24 modules; returns the global gains and mix. */
    Globals run();

    /** True when the last pass read exactly every module parameter once. */
    bool lastPassCoveredEveryParameter() const noexcept { return coveredEveryParameter.load(); }

private:
    template <typename Module>
    class ModuleWriter;

    template <typename Module>
    ModuleWriter<Module> writer (Module& module, int moduleIndex);

    float readValue (int tableIndex) const noexcept { return values[(size_t) tableIndex]->load (std::memory_order_relaxed); }

    StutterMainModule& engine;
    std::vector<std::atomic<float>*> values; // parameter table order
    std::atomic<float>* inputValue = nullptr;
    std::atomic<float>* mixValue = nullptr;
    std::atomic<float>* outputValue = nullptr;
    std::atomic<bool> coveredEveryParameter { true }; // passes may run on several threads at once
};
} // namespace tamborel
