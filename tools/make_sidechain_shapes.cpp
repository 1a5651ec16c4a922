// Writes sidechainShape0.wav .. sidechainShape6.wav from the shape table:
// one second at 44.1 kHz, 16-bit stereo with identical channels, a 28-byte
// JUNK chunk before "fmt ", exactly 176,480 bytes each.
//
// usage: make_sidechain_shapes <table> <output-folder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int sampleRate = 44100;
constexpr int numFrames = 44100;
constexpr double fullScale = 32767.0;
constexpr double pi = 3.14159265358979323846;

struct ShapeRow
{
    int slot;
    double startGain, lowestGain, lowestAtMs, halfAtMs, fullFromMs, fullUntilMs;
};

/** Smooth monotonic step from a to b as t goes 0..1 (raised cosine). */
double ease (double a, double b, double t)
{
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return a + (b - a) * (0.5 - 0.5 * std::cos (t * pi));
}

/** Gain at a time in ms: an eased duck to the lowest point, a straight rise
    through half gain to full scale (straight, so each key point is met to the
    frame and the rise never flattens into full scale early), a hold, and an
    eased return to the start value over the last milliseconds so the loop
    joins without a step. */
double gainAt (const ShapeRow& row, double ms)
{
    if (ms <= row.lowestAtMs)
        return ease (row.startGain, row.lowestGain, ms / row.lowestAtMs);
    if (ms <= row.halfAtMs)
        return row.lowestGain + (0.5 - row.lowestGain) * (ms - row.lowestAtMs) / (row.halfAtMs - row.lowestAtMs);
    if (ms <= row.fullFromMs)
        return 0.5 + 0.5 * (ms - row.halfAtMs) / (row.fullFromMs - row.halfAtMs);
    if (ms <= row.fullUntilMs)
        return 1.0;
    return ease (1.0, row.startGain, (ms - row.fullUntilMs) / (1000.0 - row.fullUntilMs));
}

void put16 (std::string& out, uint16_t v)
{
    out += (char) (v & 0xff);
    out += (char) (v >> 8);
}

void put32 (std::string& out, uint32_t v)
{
    put16 (out, (uint16_t) (v & 0xffff));
    put16 (out, (uint16_t) (v >> 16));
}

std::string waveFile (const ShapeRow& row)
{
    const uint32_t dataBytes = numFrames * 4;
    std::string out;
    out += "RIFF";
    put32 (out, 4 + (8 + 28) + (8 + 16) + (8 + dataBytes));
    out += "WAVE";
    out += "JUNK";
    put32 (out, 28);
    out.append (28, '\0');
    out += "fmt ";
    put32 (out, 16);
    put16 (out, 1);
    put16 (out, 2);
    put32 (out, sampleRate);
    put32 (out, sampleRate * 4);
    put16 (out, 4);
    put16 (out, 16);
    out += "data";
    put32 (out, dataBytes);
    for (int frame = 0; frame < numFrames; ++frame)
    {
        const double ms = 1000.0 * frame / sampleRate;
        const auto value = (int16_t) std::lround (std::fmin (1.0, gainAt (row, ms)) * fullScale);
        put16 (out, (uint16_t) value);
        put16 (out, (uint16_t) value);
    }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <shape-table> <output-folder>\n", argv[0]);
        return 2;
    }
    std::ifstream table (argv[1]);
    if (! table)
    {
        std::fprintf (stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    std::vector<ShapeRow> rows;
    std::string line;
    while (std::getline (table, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields (line);
        ShapeRow row {};
        if (fields >> row.slot >> row.startGain >> row.lowestGain >> row.lowestAtMs >> row.halfAtMs >> row.fullFromMs >> row.fullUntilMs)
            rows.push_back (row);
    }
    if (rows.size() != 7)
    {
        std::fprintf (stderr, "expected 7 shapes, found %zu\n", rows.size());
        return 1;
    }

    for (const auto& row : rows)
    {
        const auto path = std::string (argv[2]) + "/sidechainShape" + std::to_string (row.slot) + ".wav";
        std::ofstream out (path, std::ios::binary);
        const auto bytes = waveFile (row);
        out.write (bytes.data(), (std::streamsize) bytes.size());
        if (! out)
        {
            std::fprintf (stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
