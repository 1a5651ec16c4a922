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
        // A VST3 host must keep within the largest block it set up (the
        // framework's VST3 wrapper copies each block into buffers of that
        // size); an LV2 host may exceed the largest it told, and the wrapper
        // grows its buffer.
        { "blocks larger than announced", 2, 256, { 1024, 4096, 257, 8192, 1 }, 0, "VST3" },
        { "smaller blocks of any size", 2, 512, { 1, 7, 64, 511, 13, 512 }, 4 },
    };
    return cases;
}

/** The line the probe prints for a case starts with this, then the case's
    name, then its counts, tab separated. */
constexpr const char* caseReportTag = "case";
/** Or, for a case the format rules out, this instead of the counts. */
constexpr const char* notRunReport = "not run";
/** And for what the plug-in allocated while it was prepared, on the thread
    that prepared it: proof that the probe sees the plug-in's calls at all. */
constexpr const char* preparationReportTag = "preparing";
} // namespace tamborel::allocations
