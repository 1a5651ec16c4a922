// The seven embedded sidechain shapes: file layout, the timing of each curve,
// and how the sidechain decodes them.

#include "engine/modules/Sidechain.h"
#include "support/AudioChecks.h"

#include "TamborelShapes.h"

#include <cstring>

namespace
{
using namespace tamborel;

// One second at 44.1 kHz, and each embedded file must hold exactly this many stereo frames.
constexpr int shapeFrames = 44100;
constexpr double framesPerMs = 44.1;
// The largest 16-bit value. Gains divide by 32768, so full scale comes out as 32767 / 32768, just
// under 1.
constexpr int fullScale = 32767;

struct EmbeddedShape
{
    const char* data;
    int size;
};

// The array order ties a slot number to its file. The slot is not range-checked, so callers stay
// within 0 to 6, and the result points into the embedded data rather than owning a copy.
EmbeddedShape embeddedShape (int slot)
{
    const EmbeddedShape embedded[] = {
        { TamborelShapeData::sidechainShape0_wav, TamborelShapeData::sidechainShape0_wavSize },
        { TamborelShapeData::sidechainShape1_wav, TamborelShapeData::sidechainShape1_wavSize },
        { TamborelShapeData::sidechainShape2_wav, TamborelShapeData::sidechainShape2_wavSize },
        { TamborelShapeData::sidechainShape3_wav, TamborelShapeData::sidechainShape3_wavSize },
        { TamborelShapeData::sidechainShape4_wav, TamborelShapeData::sidechainShape4_wavSize },
        { TamborelShapeData::sidechainShape5_wav, TamborelShapeData::sidechainShape5_wavSize },
        { TamborelShapeData::sidechainShape6_wav, TamborelShapeData::sidechainShape6_wavSize },
    };
    return embedded[slot];
}

uint32_t read32 (const char* bytes, int offset)
{
    // Bytes are joined low first whatever the machine's own order. They must be unsigned: 176400
    // is stored as 10 B1 02 00 in hex, and a signed B1 would smear its sign over the higher bytes.
    const auto* b = reinterpret_cast<const unsigned char*> (bytes + offset);
    return (uint32_t) b[0] | ((uint32_t) b[1] << 8) | ((uint32_t) b[2] << 16) | ((uint32_t) b[3] << 24);
}

uint16_t read16 (const char* bytes, int offset)
{
    const auto* b = reinterpret_cast<const unsigned char*> (bytes + offset);
    return (uint16_t) (b[0] | (b[1] << 8));
}

// Where the samples start: 12 bytes of RIFF header, 8 + 28 of JUNK chunk, 8 + 16 of format chunk
// and 8 of data header.
constexpr int dataOffset = 80;

/** Sample of a channel (0 left, 1 right) of a frame, as stored. */
int16_t storedSample (const EmbeddedShape& shape, int frame, int channel)
{
    // A frame takes 4 bytes and a channel 2, so the right sample of frame 1 lies at 80 + 4 + 2 =
    // 86. The cast brings back the sign.
    return (int16_t) read16 (shape.data, dataOffset + frame * 4 + channel * 2);
}

// One channel can stand for the whole shape because the layout test requires both to be equal.
std::vector<int> leftChannel (const EmbeddedShape& shape)
{
    std::vector<int> values ((size_t) shapeFrames);
    for (int frame = 0; frame < shapeFrames; ++frame)
        values[(size_t) frame] = storedSample (shape, frame, 0);
    return values;
}

struct ShapeTiming
{
    // Gains are fractions of 32768 and times count from the file's start. lowestAtMs is the first
    // frame at the minimum, fullUntilMs the last one at full scale.
    double startGain, lowestGain, lowestAtMs, halfAtMs, fullFromMs, fullUntilMs;
};

// Rows are indexed by slot, so they must keep the order of embeddedShape and number at least
// numShapes.
const ShapeTiming shapeTimings[] = {
    { 0.392, 0.000, 14, 311, 465, 993 },
    { 0.130, 0.019, 81, 223, 422, 990 },
    { 0.137, 0.013, 58, 192, 414, 995 },
    { 0.070, 0.000, 19, 178, 369, 995 },
    { 0.066, 0.007, 8, 105, 226, 995 },
    { 0.244, 0.000, 48, 318, 568, 993 },
    { 0.062, 0.000, 19, 311, 424, 993 },
};

double frameToMs (int frame) { return frame / framesPerMs; }
} // namespace

TEST (SidechainShapes, FilesHaveTheWaveLayout)
{
    for (int slot = 0; slot < SidechainModule::numShapes; ++slot)
    {
        SCOPED_TRACE ("shape " + std::to_string (slot));
        const auto shape = embeddedShape (slot);
        // 80 bytes of headers plus 44100 frames of 4 bytes. This is an ASSERT because the reads
        // below rely on the size; a failure ends the test for the remaining slots too.
        ASSERT_EQ (shape.size, 176480);
        EXPECT_EQ (std::memcmp (shape.data, "RIFF", 4), 0);
        EXPECT_EQ (read32 (shape.data, 4), 176480u - 8u);
        EXPECT_EQ (std::memcmp (shape.data + 8, "WAVE", 4), 0);
        EXPECT_EQ (std::memcmp (shape.data + 12, "JUNK", 4), 0);
        EXPECT_EQ (read32 (shape.data, 16), 28u);
        EXPECT_EQ (std::memcmp (shape.data + 48, "fmt ", 4), 0);
        EXPECT_EQ (read32 (shape.data, 52), 16u);
        EXPECT_EQ (read16 (shape.data, 56), 1);      // PCM
        EXPECT_EQ (read16 (shape.data, 58), 2);      // stereo
        EXPECT_EQ (read32 (shape.data, 60), 44100u); // rate
        EXPECT_EQ (read32 (shape.data, 64), 176400u);
        EXPECT_EQ (read16 (shape.data, 68), 4);
        EXPECT_EQ (read16 (shape.data, 70), 16);
        EXPECT_EQ (std::memcmp (shape.data + 72, "data", 4), 0);
        EXPECT_EQ (read32 (shape.data, 76), 176400u);

        // Differences are counted first so that a bad file gives one failure instead of thousands.
        int unequalFrames = 0;
        for (int frame = 0; frame < shapeFrames; ++frame)
            unequalFrames += storedSample (shape, frame, 0) != storedSample (shape, frame, 1) ? 1 : 0;
        EXPECT_EQ (unequalFrames, 0);
    }
}

TEST (SidechainShapes, CurvesMeetTheirTimingWithinAMillisecond)
{
    for (int slot = 0; slot < SidechainModule::numShapes; ++slot)
    {
        SCOPED_TRACE ("shape " + std::to_string (slot));
        const auto& timing = shapeTimings[slot];
        const auto v = leftChannel (embeddedShape (slot));
        const auto gain = [] (int value) { return value / 32768.0; };

        EXPECT_NEAR (gain (v[0]), timing.startGain, 0.001);
        for (auto value : v)
            ASSERT_GE (value, 0);

        // The duck: the lowest value of the first 100 ms, first reached at its time.
        const auto firstHundredMs = v.begin() + (int) (100 * framesPerMs);
        // min_element returns the first of equal values, so a duck that rests at its lowest value
        // is timed from where it gets there.
        const auto lowest = std::min_element (v.begin(), firstHundredMs);
        const auto lowestFrame = (int) (lowest - v.begin());
        EXPECT_NEAR (gain (*lowest), timing.lowestGain, 0.001);
        EXPECT_NEAR (frameToMs (lowestFrame), timing.lowestAtMs, 1.0);

        // A value that is not found gives shapeFrames, which reads as 1000 ms and so misses every
        // time in the table by more than the tolerance.
        const auto firstFrameFrom = [&] (int from, auto&& condition) {
            for (int frame = from; frame < shapeFrames; ++frame)
                if (condition (v[(size_t) frame]))
                    return frame;
            return shapeFrames;
        };
        const auto halfFrame = firstFrameFrom (lowestFrame, [] (int value) { return value >= 16384; });
        const auto fullFrame = firstFrameFrom (lowestFrame, [] (int value) { return value >= fullScale; });
        // No sample exceeds fullScale, so everything from fullFrame up to this frame equals it,
        // and the held part needs no loop of its own below.
        const auto fullEnd = firstFrameFrom (fullFrame, [] (int value) { return value < fullScale; });
        EXPECT_NEAR (frameToMs (halfFrame), timing.halfAtMs, 1.0);
        EXPECT_NEAR (frameToMs (fullFrame), timing.fullFromMs, 1.0);
        // fullEnd is the first frame below full scale, so the last full one is the frame before
        // it.
        EXPECT_NEAR (frameToMs (fullEnd - 1), timing.fullUntilMs, 1.0);

        // Monotonic pieces: down to the duck, up to full scale, held, back down to the start.
        for (int frame = 1; frame <= lowestFrame; ++frame)
            ASSERT_LE (v[(size_t) frame], v[(size_t) frame - 1]) << "falling part, frame " << frame;
        for (int frame = lowestFrame + 1; frame <= fullFrame; ++frame)
            ASSERT_GE (v[(size_t) frame], v[(size_t) frame - 1]) << "rising part, frame " << frame;
        // Starting at fullEnd compares the first falling frame with the last full one, so the join
        // is checked as well.
        for (int frame = fullEnd; frame < shapeFrames; ++frame)
            ASSERT_LE (v[(size_t) frame], v[(size_t) frame - 1]) << "return, frame " << frame;
        // The return must last 5 to 10 ms, give or take the 1 ms tolerance: full scale until 990
        // ms leaves about 10 ms, until 995 ms about 5.
        EXPECT_GE (frameToMs (shapeFrames - fullEnd), 5.0 - 1.0);
        EXPECT_LE (frameToMs (shapeFrames - fullEnd), 10.0 + 1.0);

        // The loop joins without a step: the last frame leads onto the first.
        EXPECT_LE (std::abs (v.back() - v.front()), 16);
    }
}

TEST (SidechainShapes, DecodeToSixteenBitFractions)
{
    // The shapes must be readable straight after construction, with no prepare call.
    SidechainModule sidechain;
    for (int slot = 0; slot < SidechainModule::numShapes; ++slot)
    {
        SCOPED_TRACE ("shape " + std::to_string (slot));
        const auto& buffer = sidechain.getShapeBuffer (slot);
        ASSERT_EQ (buffer.getNumChannels(), 2);
        ASSERT_EQ (buffer.getNumSamples(), shapeFrames);
        const auto shape = embeddedShape (slot);
        // Exact comparison works here: a 16-bit integer fits a float without rounding, and
        // dividing by a power of two adds none.
        int mismatches = 0;
        for (int frame = 0; frame < shapeFrames; ++frame)
            for (int channel = 0; channel < 2; ++channel)
                mismatches += buffer.getSample (channel, frame) != (float) storedSample (shape, frame, channel) / 32768.0f ? 1 : 0;
        EXPECT_EQ (mismatches, 0);
        // Fifty frames, about 1.1 ms, clear the timing tolerance and land on the held part: slot 0
        // reads frame 20506 + 50. A decoder dividing by 32767 would give 1.0 there and fail.
        EXPECT_LT (buffer.getSample (0, (int) (shapeTimings[slot].fullFromMs * framesPerMs) + 50), 1.0f);
    }
}

TEST (SidechainShapes, UndecodableDataGivesOneSilentSample)
{
    SidechainModule sidechain;
    const char garbage[] = "definitely not an audio file";
    // The buffer starts with another shape and a non-zero first sample, so the checks below fail
    // if the failed load leaves it alone or merely shrinks it.
    juce::AudioBuffer<float> buffer (2, 100);
    buffer.applyGain (0.0f);
    buffer.setSample (0, 0, 0.5f);
    sidechain.loadAudioSample (garbage, sizeof (garbage), buffer);
    ASSERT_EQ (buffer.getNumChannels(), 1);
    ASSERT_EQ (buffer.getNumSamples(), 1);
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
}
