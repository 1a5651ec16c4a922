// Cost of the drive and lo-fi modules per channel sample: 48 kHz stereo,
// 512-frame blocks of full-scale noise, each module fully wet. The "Swept" cases
// move a filter setting with the slice, so its design is redone every sample.

#include "engine/modules/Bitcrush.h"
#include "engine/modules/Distort.h"
#include "engine/modules/Excite.h"
#include "engine/modules/Lofi.h"
#include "engine/modules/Saturate.h"
#include "engine/modules/Vinyl.h"

#include "support/BenchSupport.h"

using namespace tamborel;
using tamborel::bench::runModuleBench;

// Each case passes runModuleBench a module type and a lambda with that module's settings, then
// registers itself as a separate benchmark. Settings come in pairs: the plain setter gives the
// value at the start of the slice, the Range setter the value it reaches by the end. Equal values
// hold a setting still, unequal ones sweep it. Here drive runs from 70 to 30 while warmth stays at
// 60.
static void DriveSaturation (benchmark::State& state)
{
    runModuleBench<SaturateModule> (state, [] (SaturateModule& m) {
        m.setDrive (70.0f);
        m.setDriveRange (30.0f);
        m.setWarmth (60.0f);
        m.setWarmthRange (60.0f);
    });
}
BENCHMARK (DriveSaturation);

static void DriveSaturationSweptWarmth (benchmark::State& state)
{
    runModuleBench<SaturateModule> (state, [] (SaturateModule& m) {
        m.setDrive (70.0f);
        // Warmth crosses from 0 to 100, so halfway through a slice a linear sweep would stand at
        // 50. The drive range is not set and keeps the module's default.
        m.setWarmth (0.0f);
        m.setWarmthRange (100.0f);
    });
}
BENCHMARK (DriveSaturationSweptWarmth);

static void DriveDistortion (benchmark::State& state)
{
    runModuleBench<DistortModule> (state, [] (DistortModule& m) {
        m.setDrive (80.0f);
        m.setDriveRange (20.0f);
        // Both ends at 40 keep the tone filter still while drive falls from 80 to 20, a baseline
        // for the swept case below.
        m.setTone (40.0f);
        m.setToneRange (40.0f);
    });
}
BENCHMARK (DriveDistortion);

static void DriveDistortionSweptTone (benchmark::State& state)
{
    runModuleBench<DistortModule> (state, [] (DistortModule& m) {
        m.setDrive (80.0f);
        m.setTone (0.0f);
        m.setToneRange (100.0f);
    });
}
BENCHMARK (DriveDistortionSweptTone);

static void DriveExciter (benchmark::State& state)
{
    runModuleBench<ExciteModule> (state, [] (ExciteModule& m) {
        m.setFreq (5000.0f);
        // Equal ends pin the frequency at 5000, so only the amount moves, from 70 to 20.
        m.setFreqRange (5000.0f);
        m.setAmt (70.0f);
        m.setAmtRange (20.0f);
    });
}
BENCHMARK (DriveExciter);

static void DriveExciterSweptFrequency (benchmark::State& state)
{
    runModuleBench<ExciteModule> (state, [] (ExciteModule& m) {
        m.setFreq (2000.0f);
        // The frequency climbs from 2000 to 12000; the amount is left at its defaults, unlike in
        // DriveExciter.
        m.setFreqRange (12000.0f);
    });
}
BENCHMARK (DriveExciterSweptFrequency);

static void LofiBitcrusher (benchmark::State& state)
{
    runModuleBench<BitcrushModule> (state, [] (BitcrushModule& m) {
        m.setBit (4.0f);
        m.setBitRange (12.0f);
    });
}
BENCHMARK (LofiBitcrusher);

static void LofiLofi (benchmark::State& state)
{
    runModuleBench<LofiModule> (state, [] (LofiModule& m) {
        m.setDegrade (30.0f);
        m.setDegradeRange (90.0f);
    });
}
BENCHMARK (LofiLofi);

static void LofiVinyl (benchmark::State& state)
{
    runModuleBench<VinylModule> (state, [] (VinylModule& m) {
        m.setAge (80.0f);
        // Age is held at 80, whereas the two lo-fi cases above sweep their setting.
        m.setAgeRange (80.0f);
    });
}
BENCHMARK (LofiVinyl);
