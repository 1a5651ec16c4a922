// Cost of the volume-shaper and filter modules per sample: 48 kHz stereo,
// 512-sample blocks, settings sweeping across a 250 ms period as in use.
// ns_per_sample counts every channel's sample (1024 per block).

#include "engine/modules/Fade.h"
#include "engine/modules/Gate.h"
#include "engine/modules/HighPass.h"
#include "engine/modules/LowPass.h"
#include "engine/modules/Phone.h"
#include "engine/modules/Sidechain.h"

#include "support/BenchSupport.h"

namespace
{
using namespace tamborel;

/** Quarter-scale noise, so the gate and the resonant filters work in their usual range. */
template <typename Module, typename Configure>
void runModule (benchmark::State& state, Configure configure)
{
    bench::runModuleBench<Module> (state, configure, 0.25f);
}

void BM_Gate (benchmark::State& state)
{
    runModule<GateModule> (state, [] (GateModule& m) {
        m.setThreshold (-30.0f);
        m.setThresholdRange (-10.0f);
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setFollow (1);
    });
}

void BM_Sidechain (benchmark::State& state)
{
    runModule<SidechainModule> (state, [] (SidechainModule& m) {
        m.setVol (0.0f);
        m.setVolRange (-12.0f);
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setShape (2.0f);
        m.setFollowMode (1);
    });
}

void BM_Fade (benchmark::State& state)
{
    runModule<FadeModule> (state, [] (FadeModule& m) {
        m.setVol (-60.1f);
        m.setVolRange (0.0f);
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setCurve (2.0f);
    });
}

template <typename Module>
void configureFilter (Module& m, float from, float to, float slope)
{
    m.setFreq (from);
    m.setFreqRange (to);
    m.setQ (2.0f);
    m.setQRange (2.0f);
    m.setSlope (slope);
    m.setMix (100.0f);
    m.setMixRange (100.0f);
    m.setFollow (0);
}

/** Steady cutoff: only the sections run. */
void BM_LowPassSteady (benchmark::State& state)
{
    runModule<LowPassModule> (state, [&] (LowPassModule& m) { configureFilter (m, 2000.0f, 2000.0f, (float) state.range (0)); });
}

/** Cutoff sweeping across the slice: the sections are redesigned as the ramp moves. */
void BM_LowPassSweep (benchmark::State& state)
{
    runModule<LowPassModule> (state, [&] (LowPassModule& m) { configureFilter (m, 8000.0f, 500.0f, (float) state.range (0)); });
}

void BM_HighPassSweep (benchmark::State& state)
{
    runModule<HighPassModule> (state, [&] (HighPassModule& m) { configureFilter (m, 80.0f, 1500.0f, (float) state.range (0)); });
}

void BM_TelephoneSteady (benchmark::State& state)
{
    runModule<PhoneModule> (state, [] (PhoneModule& m) {
        m.setPeak (50.0f);
        m.setPeakRange (50.0f);
        m.setMix (100.0f);
        m.setMixRange (100.0f);
    });
}

/** Peak sweeping across the period: three designs per sample and channel. */
void BM_TelephoneSweep (benchmark::State& state)
{
    runModule<PhoneModule> (state, [] (PhoneModule& m) {
        m.setPeak (100.0f);
        m.setPeakRange (0.0f);
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setFollow (1);
    });
}
} // namespace

BENCHMARK (BM_Gate);
BENCHMARK (BM_Sidechain);
BENCHMARK (BM_Fade);
BENCHMARK (BM_LowPassSteady)->Arg (0)->Arg (4);
BENCHMARK (BM_LowPassSweep)->Arg (0)->Arg (4);
BENCHMARK (BM_HighPassSweep)->Arg (4);
BENCHMARK (BM_TelephoneSteady);
BENCHMARK (BM_TelephoneSweep);
