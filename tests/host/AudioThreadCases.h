#pragma once

// The situations in which the allocation probe runs the plug-in on an audio
// thread of its own: each starts from a fresh prepareToPlay with its layout
// and announced block size, then processes its blocks. The probe and the test
// that reads its report share this table.

#include <array>
#include <vector>

namespace tamborel::allocations
{
struct AudioThreadCase
{
    const char* name;
    int numChannels;                // input and output layout: 1 mono, 2 stereo
    int announcedBlockSize;         // told to prepareToPlay
    std::vector<int> blockSizes;    // processed in turn, once each
    int parametersMovedPerBlock;    // host automation between blocks (0: none)
    const char* notForFormat = "";  // a format whose hosts cannot do this
};

inline std::vector<int> blocksOf (int size, int count) { return std::vector<int> ((size_t) count, size); }

inline const std::vector<AudioThreadCase>& audioThreadCases()
{
    static const std::vector<AudioThreadCase> cases {
        { "first blocks after prepare", 2, 512, blocksOf (512, 8), 0 },
        // Every parameter moves several times, to values across its range.
        { "automation of every parameter", 2, 512, blocksOf (512, 48), 24 },
        // An LV2's ports are fixed by its description (stereo): only a VST3
        // host can change the layout.
        { "mono after stereo", 1, 512, blocksOf (512, 8), 0, "LV2" },
        { "stereo after mono", 2, 512, blocksOf (512, 8), 0 },
        // Blocks within the announced size that grow, then shrink and grow
        // again: a wrapper that resizes its buffers to each block must not
        // reallocate.
        { "blocks of varied sizes", 2, 512, { 1, 7, 64, 511, 13, 512 }, 4 },
        // The host announces a larger size (its user chose a larger buffer).
        { "blocks larger than the size announced before", 2, 4096, { 4096, 1, 4096, 3000 }, 4 },
        // Blocks larger than the announced size itself break both formats'
        // contracts (a VST3 host keeps within the largest block it set up;
        // this LV2 requires a bounded block length), and the framework's
        // wrappers rely on them: the VST3 one copies each block into buffers
        // of the announced size. The processor's own handling of such a block
        // (in pieces, allocating nothing) is held by the AudioPath tests.
    };
    return cases;
}

/** The line the probe prints for a case starts with this, then the case's
    name, then its counts, tab separated. */
constexpr const char* caseReportTag = "case";
/** Or, for a case the format rules out, this instead of the counts. */
constexpr const char* notRunReport = "not run";
/** Or, when the plug-in refused the case's layout, this. */
constexpr const char* refusedReport = "refused";
/** The cases of the probe's stand-in library, run with --canary. */
constexpr const char* canaryThreadLocalCase = "first use of a thread-local variable";
constexpr const char* canaryStringCopyCase = "a string copied by the C library";
/** The first line names the binary whose calls count. */
constexpr const char* binaryReportTag = "binary";
/** And for what the plug-in allocated while it was prepared, on the thread
    that prepared it: proof that the probe sees the plug-in's calls at all. */
constexpr const char* preparationReportTag = "preparing";
} // namespace tamborel::allocations
