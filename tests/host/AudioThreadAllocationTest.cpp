// The built plug-in, loaded as a host loads it, never allocates or frees memory
// on the audio thread: neither in its own code nor in the framework's format
// wrapper around it, which the unit tests' guard around processBlock never runs.
// tamborel-allocation-probe runs each case of AudioThreadCases.h and counts the
// calls the plug-in's binary makes; this test reads its report.

#include "AudioThreadCases.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tamborel::hosttest
{
namespace
{
using allocations::audioThreadCases;

// As printed: a count, or why there is none.
struct Counted
{
    std::string allocations, deallocations, places;
};

std::map<juce::String, Counted> readReport (const juce::String& report, const juce::String& tag, int nameFields)
{
    std::map<juce::String, Counted> lines;
    for (const auto& line : juce::StringArray::fromLines (report))
    {
        auto fields = juce::StringArray::fromTokens (line, "\t", {});
        if (fields.size() < 1 + nameFields + 2 || fields[0] != tag)
            continue;
        const auto name = nameFields > 0 ? fields[1] : juce::String();
        fields.removeRange (0, 1 + nameFields);
        lines[name] = { fields[0].toStdString(), fields[1].toStdString(), fields[2].toStdString() };
    }
    return lines;
}

class AudioThreadAllocations : public testing::TestWithParam<Format>
{
};

INSTANTIATE_TEST_SUITE_P (BuiltPlugin, AudioThreadAllocations, testing::ValuesIn (builtFormats()),
                          [] (const testing::TestParamInfo<Format>& formatInfo) { return std::string (formatInfo.param.name); });

TEST_P (AudioThreadAllocations, NoneInAnyCase)
{
    const auto result = runProgram (TAMBOREL_ALLOCATION_PROBE_BINARY, { GetParam().bundle });
    ASSERT_EQ (result.exitCode, 0) << result.err;

    // The probe sees the plug-in's own calls: preparing it allocates.
    const auto preparation = readReport (result.out, allocations::preparationReportTag, 0);
    ASSERT_EQ (preparation.size(), 1u) << result.out;
    EXPECT_GT (std::stoi (preparation.begin()->second.allocations), 0) << result.out;

    const auto binary = result.out.fromFirstOccurrenceOf (juce::String (allocations::binaryReportTag) + "\t", false, false)
                            .upToFirstOccurrenceOf ("\n", false, false);
    const auto cases = readReport (result.out, allocations::caseReportTag, 1);
    for (const auto& audioCase : audioThreadCases())
    {
        SCOPED_TRACE (audioCase.name);
        const auto found = cases.find (audioCase.name);
        ASSERT_NE (found, cases.end()) << result.out;
        const auto& counted = found->second;
        if (std::string (audioCase.notForFormat) == GetParam().name && counted.allocations == allocations::notRunReport)
            continue;
        ASSERT_NE (counted.allocations, allocations::refusedReport) << counted.deallocations;
        EXPECT_EQ (counted.allocations, "0") << "allocated on the audio thread at " << counted.places << " in " << binary;
        EXPECT_EQ (counted.deallocations, "0") << "freed on the audio thread at " << counted.places;
    }
}
// A plug-in's call that goes through another library (the dynamic loader
// making a thread's block of thread-local variables, the C library copying a
// string) counts for the plug-in: the probe's stand-in library, which
// allocates only that way, must show in each of its cases.
TEST (AudioThreadAllocationProbe, SeesCallsMadeThroughOtherLibraries)
{
    const auto result = runProgram (TAMBOREL_ALLOCATION_PROBE_BINARY, { "--canary", TAMBOREL_PROBE_CANARY });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto cases = readReport (result.out, allocations::caseReportTag, 1);
    for (const auto* name : { allocations::canaryThreadLocalCase, allocations::canaryStringCopyCase })
    {
        SCOPED_TRACE (name);
        const auto found = cases.find (name);
        ASSERT_NE (found, cases.end()) << result.out;
        EXPECT_GT (std::stoi (found->second.allocations), 0) << result.out;
    }
}
} // namespace
} // namespace tamborel::hosttest
