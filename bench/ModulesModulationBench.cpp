// Cost of the modulation modules per channel sample: 48 kHz stereo, 512-frame
// blocks, each module fully wet with its modulation running.

#include "engine/modules/Chorus.h"
#include "engine/modules/Flanger.h"
#include "engine/modules/Phaser.h"
#include "engine/modules/Tapesim.h"
#include "engine/modules/Tremolo.h"
#include "engine/modules/Vibrato.h"

#include "support/BenchSupport.h"

namespace
{
// Gives a setting and its range companion the same value, so the setting holds still across the
// slice; the cases below use it for whatever should not sweep, and call the two setters separately
// where it should. Owner is deduced apart from Module because a pointer to an inherited setter has
// the base class's type. Both setters must come from the same class, or deduction fails.
template <typename Module, typename Owner>
void setBoth (Module& module, void (Owner::*set) (float), void (Owner::*setRange) (float), float value)
{
    (module.*set) (value);
    (module.*setRange) (value);
}
} // namespace

using namespace tamborel;
using tamborel::bench::runModuleBench;

static void ModulationVibrato (benchmark::State& state)
{
    runModuleBench<VibratoModule> (state, [] (VibratoModule& m)
    {
        setBoth (m, &VibratoModule::setDepth, &VibratoModule::setDepthRange, 80.0f);
        m.setRate (3.0f);
        m.setRateRange (6.0f); // swept: the per-sample sweep is part of the cost
    });
}
BENCHMARK (ModulationVibrato);

static void ModulationTremolo (benchmark::State& state)
{
    runModuleBench<TremoloModule> (state, [] (TremoloModule& m)
    {
        setBoth (m, &TremoloModule::setDepth, &TremoloModule::setDepthRange, 80.0f);
        m.setSpeed (4.0f);
        // Speed doubles from 4 to 8 over the slice while depth stays at 80, so this case also
        // includes a moving rate.
        m.setSpeedRange (8.0f);
    });
}
BENCHMARK (ModulationTremolo);

static void ModulationTapesim (benchmark::State& state)
{
    runModuleBench<TapesimModule> (state, [] (TapesimModule& m)
    {
        setBoth (m, &TapesimModule::setWow, &TapesimModule::setWowRange, 60.0f); // hiss on
        // Wow and flutter are both held at 60, so neither setting sweeps here.
        setBoth (m, &TapesimModule::setFlutter, &TapesimModule::setFlutterRange, 60.0f);
    });
}
BENCHMARK (ModulationTapesim);

static void ModulationChorus (benchmark::State& state)
{
    runModuleBench<ChorusModule> (state, [] (ChorusModule& m)
    {
        setBoth (m, &ChorusModule::setDepth, &ChorusModule::setDepthRange, 60.0f);
        setBoth (m, &ChorusModule::setRate, &ChorusModule::setRateRange, 1.0f);
    });
}
BENCHMARK (ModulationChorus);

static void ModulationFlanger (benchmark::State& state)
{
    runModuleBench<FlangerModule> (state, [] (FlangerModule& m)
    {
        setBoth (m, &FlangerModule::setDepth, &FlangerModule::setDepthRange, 80.0f);
        setBoth (m, &FlangerModule::setRate, &FlangerModule::setRateRange, 1.0f);
        // Feedback is passed as 0.7 next to a depth of 80: the setters do not share one scale, so
        // values can't be carried from one to another.
        setBoth (m, &FlangerModule::setFeedback, &FlangerModule::setFeedbackRange, 0.7f);
    });
}
BENCHMARK (ModulationFlanger);

static void ModulationPhaser (benchmark::State& state)
{
    // The order is read from the benchmark argument once and captured by value as a float, so the
    // lambda keeps no reference to state.
    runModuleBench<PhaserModule> (state, [order = (float) state.range (0)] (PhaserModule& m)
    {
        setBoth (m, &PhaserModule::setDepth, &PhaserModule::setDepthRange, 80.0f);
        setBoth (m, &PhaserModule::setRate, &PhaserModule::setRateRange, 1.0f);
        // Order is set through one setter, without a range companion, so setBoth does not apply.
        m.setOrder (order);
    });
}
// Registers two runs, with orders 1 and 5, whose difference shows what the higher order costs at
// otherwise equal settings.
BENCHMARK (ModulationPhaser)->Arg (1)->Arg (5);
