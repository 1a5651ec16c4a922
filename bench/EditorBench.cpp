// The main window's 16 ms refresh. A tick repaints only what moved, so its
// cost is the tick's own work plus the paint of the areas it asked for, drawn
// as the window's peer draws them: at rest, and with meters and progress bars
// moving as while the host plays. For comparison, one paint of the whole
// window with all its controls, which is what a resize or a page change costs.
// Opening or resizing the window scales the page artwork from its full size.

#include "../tests/support/RefreshPeriods.h"
#include "controls/EmbeddedArtwork.h"
#include "editor/PluginEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iterator>

namespace
{
void reportShareOfTick (benchmark::State& state)
{
    state.counters["share_of_16ms_tick"] = benchmark::Counter ((double) state.iterations() / 62.5,
                                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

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

    reportShareOfTick (state);
    editor.reset();
}

// Levels of a drum loop's blocks and the steps of the two bars per tick.
constexpr float playingLevels[] { 0.62f, 0.41f, 0.23f, 0.12f, 0.55f, 0.33f, 0.18f, 0.08f };
constexpr float stutterStepPerTick = 1.0f / 15.0f, refreshStepPerTick = 1.0f / 120.0f;

void playOneTick (TamborelAudioProcessor& processor, int tick)
{
    const auto level = [tick] (int channel) { return playingLevels[(size_t) (tick + channel) % std::size (playingLevels)]; };
    processor.inputLevelLeft.store (level (0));
    processor.inputLevelRight.store (level (1));
    processor.outputLevelLeft.store (0.8f * level (2));
    processor.outputLevelRight.store (0.8f * level (3));

    const auto phase = [tick] (float step) { return std::fmod ((float) tick * step, 1.0f); };
    processor.stutterModule.stutterProgress.store (phase (stutterStepPerTick));
    processor.stutterModule.refreshProgress.store (phase (refreshStepPerTick));
}

void runTicks (benchmark::State& state, bool playing)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto width = (int) state.range (0), height = (int) state.range (1);

    TamborelAudioProcessor processor;
    std::unique_ptr<TamborelAudioProcessorEditor> editor (dynamic_cast<TamborelAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    editor->setSize (width, height);
    editor->setVisible (true);
    auto& recorder = tamborel::test::RepaintRecorder::installOn (*editor, false);

    juce::Image canvas (juce::Image::ARGB, width, height, true);
    for (int tick = 0; tick < 200; ++tick)
        tamborel::test::runRefreshPeriod (*editor);
    tamborel::test::paintRegion (*editor, canvas, editor->getLocalBounds());
    recorder.takeRequests();

    int tick = 0;
    double repaintedPixels = 0.0;
    for (auto _ : state)
    {
        if (playing)
            playOneTick (processor, tick++);
        tamborel::test::runRefreshPeriod (*editor);
        const auto requests = recorder.takeRequests();
        for (const auto& area : requests)
            repaintedPixels += (double) area.getWidth() * (double) area.getHeight();
        tamborel::test::paintRegion (*editor, canvas, requests);
        benchmark::ClobberMemory();
    }

    reportShareOfTick (state);
    state.counters["repainted_pixels"] = repaintedPixels / (double) state.iterations();
    editor.reset();
}

void BM_EditorTickAtRest (benchmark::State& state) { runTicks (state, false); }
void BM_EditorTickPlaying (benchmark::State& state) { runTicks (state, true); }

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
BENCHMARK (BM_EditorTickAtRest)->Args ({ 800, 600 })->Args ({ 1600, 1200 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorTickPlaying)->Args ({ 800, 600 })->Args ({ 1600, 1200 })->Unit (benchmark::kMicrosecond);
