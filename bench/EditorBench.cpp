// The main window's 16 ms refresh: every tick repaints the whole window, so
// one tick costs a paint of the window with all its controls. Measured here
// as that paint into an image at the design size and at the largest size.
// Opening or resizing the window scales the page artwork from its full size.

#include "controls/EmbeddedArtwork.h"
#include "editor/PluginEditor.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_EditorTickPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto width = (int) state.range (0), height = (int) state.range (1);

    TamborelAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setSize (width, height);

    // Moving meters and progress bars, as while the host plays.
    processor.inputLevelLeft.store (0.4f);
    processor.outputLevelRight.store (0.3f);
    processor.stutterModule.stutterProgress.store (0.5f);
    processor.stutterModule.refreshProgress.store (0.25f);

    juce::Image canvas (juce::Image::ARGB, width, height, true);
    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        editor->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    state.counters["share_of_16ms_tick"] = benchmark::Counter ((double) state.iterations() / 62.5,
                                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    editor.reset();
}

void BM_ScaleArtwork (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto width = (int) state.range (0), height = (int) state.range (1);
    const auto page = EmbeddedArtwork::pageBackground (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (EmbeddedArtwork::scaleArtwork (page, width, height));
}
} // namespace

BENCHMARK (BM_ScaleArtwork)->Args ({ 800, 600 })->Args ({ 1600, 1200 })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorTickPaint)->Args ({ 800, 600 })->Args ({ 1600, 1200 })->Unit (benchmark::kMillisecond);
