// The factory presets: names, the exact document form, every value in
// range and on its grid, each title's promise kept (the modules it names are
// mixed in, its divisions and sweeps match its words), applying any preset
// leaves nothing of the one before, and every preset rendered through the
// engine at 120 bpm neither clips nor strays from the loudness of what comes in.

#include "editor/PresetManager.h"
#include "support/AudioChecks.h"
#include "support/PresetLevels.h"

#include <TamborelFactoryPresetList.h>

#include <map>
#include <set>

namespace
{
/** The one place the number of factory presets is written: the table's 110,
    by name. A preset added to the table is named here too; everything else
    counts the presets from the table. */
const juce::StringArray expectedNames {
    "1-Classic Eighths", "2-Glitchy Triplet Chops", "3-Clean Dotted Magic", "4-Quick and Easy", "5-Long Chops", "6-Triple Threat",
    "7-EDM Synth Intro", "8-Digital Robotic Glitch", "9-Machine Speech", "10-Electric Fan", "11-Bubbles", "12-Gate Pulse",
    "13-Tight Gate Bounce", "14-Gated Triplet Flow", "15-Gate Clean Triplets", "16-Gate Eigth Groove", "17-Gate Dotted Bounce",
    "18-Gate + Reverb Slice", "19-Gate + Fade Push", "20-Gate + LP Sweep", "21-Gate + Filter Pulse", "22-Classic Sidechain",
    "23-Sidechain Eighth", "24-Sidechain Triplet Bounce", "25-Sidechain Dotted Pump", "26-Clean Sidechain Slice",
    "27-Sidechain + HP Sweep", "28-Sidechain + LP Slide", "29-Sidechain In Space", "30-Sidechain + Flanger", "31-Sidechain Mysteries",
    "32-Fade In Chops", "33-Fade Out Chops", "34-Soft Fade Triplet", "35-Fade Sharp Eighth", "36-Fade Dreams", "37-Fade + Flanger Glide",
    "38-Fade + LP Bounce", "39-Choppy Tape", "40-Fade Away", "41-LP Sweep", "42-Lowpass Eighth", "43-LP Triplet Wash",
    "44-LP Dotted Magic", "45-LP + Gate Pulse", "46-LP + Sidechain Drift", "47-Lowpass Whispers", "48-Lowpass Slices",
    "49-Lowpass Chorus", "50-Lowpass Super Wide", "51-Simple Highpass", "52-Thinner Stutters", "53-Highpass Down Sweeps",
    "54-HP + Electric Fan", "55-Highpass Dotted Rhythm", "56-Simply Highpass Pulses", "57-Speedy HP + Chorus", "58-HP + Timeless Room",
    "59-HP + Sidechain Chops", "60-Long HP Stutters", "61-Dope Phone FX", "62-Stable Glitchy Rhythm", "63-Unstable Glitchy Rhythm",
    "64-Phone Triplet Sweeps", "65-Phone in a box", "66-Far Away Phone", "67-Phone + Phaser Cycles", "68-Short Phone Pulses",
    "69-Phone Resonance Sweep", "70-Triplet Phone Rhythm", "71-Analog Vibes", "72-Classic Analog Stutter", "73-Dotted Analog Feels",
    "74-Old Phone Triplet FX", "75-Driven Sidechain", "76-Simple Dotted Analog", "77-Max Clean Saturation", "78-Saturation Triplet Swells",
    "79-Long Glitchy Riser", "80-Tasteful Analog Stutter", "81-Destroyer", "82-Distorted Sidechain", "83-Broken Bot",
    "84-Harsh Distortion Only", "85-Distorted Pulses", "86-Crushed Chops", "87-Triplet Trash Phone", "88-Dirt to Clean",
    "89-Passive Aggressive", "90-Screaming Riser", "91-Airness", "92-Subtle Air Spikes", "93-Presence Bliss", "94-Gradual Exciter Slices",
    "95-Long Uplifting Sweeps", "96-Brighter Sidechain", "97-Sharp Exciter Chops", "98-Air Robotic Signals", "99-Air Bubbles",
    "100-Shiny Phone", "101-Classic Bitcrush", "102-Broken Radio", "103-Tasteful Bitcrush", "104-Bit It", "105-Metallic Triplet Distort",
    "106-Bitcrush Sweeps", "107-Hard Crushed Risers", "108-Bit Pulses", "109-Robot Speech Cycles", "110-Simple Bitcrush"
};

/** Title words and the modules they promise (any one of the list will do). */
const std::map<juce::String, juce::StringArray> moduleForWord {
    { "gate", { "gate" } },           { "gated", { "gate" } },          { "sidechain", { "sidechain" } },  { "fade", { "fade" } },
    { "lp", { "lopass" } },           { "lowpass", { "lopass" } },      { "filter", { "lopass", "hipass" } },
    { "hp", { "hipass" } },           { "highpass", { "hipass" } },     { "phone", { "telephone" } },     { "radio", { "telephone" } },
    { "analog", { "saturation" } },   { "saturation", { "saturation" } }, { "driven", { "saturation", "distortion" } },
    { "distort", { "distortion" } },  { "distortion", { "distortion" } }, { "distorted", { "distortion" } }, { "dirt", { "distortion" } },
    { "exciter", { "exciter" } },     { "air", { "exciter" } },         { "airness", { "exciter" } },     { "presence", { "exciter" } },
    { "shiny", { "exciter" } },       { "brighter", { "exciter" } },    { "bitcrush", { "bitcrusher" } }, { "bit", { "bitcrusher" } },
    { "crushed", { "bitcrusher" } },  { "tape", { "tapesim" } },        { "chorus", { "chorus" } },       { "flanger", { "flanger" } },
    { "phaser", { "phaser" } },       { "reverb", { "reverb" } },       { "room", { "reverb" } },         { "space", { "reverb" } },
    { "wide", { "spread" } },
};

const juce::StringArray sweepWords { "sweep", "sweeps", "riser", "risers", "swells", "slide", "glide", "dirt", "gradual", "uplifting", "drift" };

/** Note-division lengths in quarter-note beats, index 0 .. 22. */
double divisionBeats (int index)
{
    static const double straight[] = { 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0 };
    if (index >= 21)
        return index == 21 ? 4.0 : 8.0;
    const auto base = straight[index / 3];
    return index % 3 == 0 ? base * 2.0 / 3.0 : (index % 3 == 1 ? base : base * 1.5);
}

struct Document
{
    juce::String name, text;
    std::vector<std::pair<juce::String, juce::String>> lines; // id, value text, in document order
    std::map<juce::String, double> values;

    double operator[] (const juce::String& id) const { return values.at (id); }
    bool has (const juce::String& id) const { return values.count (id) > 0; }
    juce::StringArray words() const { return juce::StringArray::fromTokens (name.fromFirstOccurrenceOf ("-", false, false).toLowerCase(), " +", ""); }
    bool titleHas (const juce::String& word) const { return words().contains (word); }

    /** Slice and refresh lengths in seconds at 120 bpm. */
    double seconds (const juce::String& sync, const juce::String& division, const juce::String& free) const
    {
        return values.at (sync) > 0.5 ? divisionBeats ((int) values.at (division)) * 0.5 : values.at (free) * 0.001;
    }
    double sliceSeconds() const { return seconds ("stutterSync", "stutterTimeBpm", "stutterTimeFree"); }
    double refreshSeconds() const { return seconds ("refreshSync", "refreshTimeBpm", "refreshTimeFree"); }
};

std::vector<Document> factoryDocuments (const PresetManager& manager)
{
    std::vector<Document> documents;
    for (const auto& preset : manager.factoryPresets)
    {
        Document document { preset.name, juce::String::fromUTF8 (preset.xmlData, preset.xmlSize), {}, {} };
        if (const auto xml = juce::parseXML (document.text))
            for (auto* child : xml->getChildIterator())
            {
                document.lines.emplace_back (child->getStringAttribute ("id"), child->getStringAttribute ("value"));
                document.values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");
            }
        documents.push_back (std::move (document));
    }
    return documents;
}

class FactoryPresets : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TamborelAudioProcessor processor;
        PresetManager manager (processor);
        manager.initializeFactoryPresets();
        documents = new std::vector<Document> (factoryDocuments (manager));
        names = new juce::StringArray (manager.getFactoryPresetNames());
    }

    static void TearDownTestSuite()
    {
        delete documents;
        delete names;
    }

    static std::vector<Document>* documents;
    static juce::StringArray* names;
};

std::vector<Document>* FactoryPresets::documents = nullptr;
juce::StringArray* FactoryPresets::names = nullptr;
} // namespace

TEST_F (FactoryPresets, NamesAreTheMenuInOrder)
{
    // Entry by entry, so that a preset missing or added names itself.
    for (int i = 0; i < juce::jmax (names->size(), expectedNames.size()); ++i)
        EXPECT_EQ ((*names)[i], expectedNames[i]) << "menu entry " << i + 1;
}

// The tests and the render host count the presets from the list the table's
// generator writes: it must be what the plug-in offers.
TEST_F (FactoryPresets, TheListTheCountComesFromIsTheMenu)
{
    const juce::StringArray listed (TamborelPresetData::factoryPresetMenuNames, TamborelPresetData::numFactoryPresets);
    EXPECT_EQ (*names, listed);
    EXPECT_EQ (documents->size(), (size_t) TamborelPresetData::numFactoryPresets);
}

TEST_F (FactoryPresets, DocumentsHaveTheExactForm)
{
    std::vector<std::string> sortedIDs;
    for (const auto& spec : tamborel::parameterTable())
        if (spec.id != "currentPresetIndex")
            sortedIDs.push_back (spec.id.toStdString());
    std::sort (sortedIDs.begin(), sortedIDs.end());

    for (size_t i = 0; i < documents->size(); ++i)
    {
        const auto& document = (*documents)[i];
        SCOPED_TRACE (document.name);
        const auto number = (int) i + 1;

        EXPECT_TRUE (document.text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS>\r\n"));
        EXPECT_TRUE (document.text.endsWith ("\r\n</PARAMETERS>\r\n"));
        EXPECT_FALSE (document.text.replace ("\r\n", "").containsAnyOf ("\r\n"));
        EXPECT_EQ (document.text.length(), (int) document.text.getNumBytesAsUTF8());

        juce::String expectedBody;
        for (const auto& [id, value] : document.lines)
            expectedBody << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\r\n";
        EXPECT_EQ (document.text.fromFirstOccurrenceOf ("<PARAMETERS>\r\n", false, false).upToLastOccurrenceOf ("</PARAMETERS>", false, false), expectedBody);

        // 277 parameters in ID order, then currentPresetIndex alone in 78..110
        // (a preset added after them has no need of it: loading one sets it).
        const auto carriesIndex = number >= 78 && number <= expectedNames.size();
        ASSERT_EQ (document.lines.size(), carriesIndex ? 278u : 277u);
        for (size_t line = 0; line < sortedIDs.size(); ++line)
            EXPECT_EQ (document.lines[line].first.toStdString(), sortedIDs[line]);
        if (carriesIndex)
        {
            EXPECT_EQ (document.lines.back().first, "currentPresetIndex");
            EXPECT_EQ (document.lines.back().second, number == 93 ? "90.0" : "-1.0");
        }
    }
}

TEST_F (FactoryPresets, EveryValueIsInRangeOnItsGridAndInTheTreesFormat)
{
    TamborelAudioProcessor processor;
    for (const auto& document : *documents)
    {
        SCOPED_TRACE (document.name);
        for (const auto& [id, text] : document.lines)
        {
            SCOPED_TRACE (id);
            auto* parameter = processor.apvts.getParameter (id);
            ASSERT_NE (parameter, nullptr);
            const auto value = text.getDoubleValue();
            ASSERT_TRUE (std::isfinite (value));
            // Written as the tree writes a float widened to double.
            EXPECT_EQ (juce::var ((double) (float) value).toString(), text);

            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE ((float) value, range.start);
            EXPECT_LE ((float) value, range.end);
            // Setting the value through the parameter gives it back: on the grid.
            const auto settled = range.convertFrom0to1 (range.convertTo0to1 ((float) value));
            EXPECT_NEAR (settled, value, 1.0e-4 * juce::jmax (1.0, std::abs (value)));
        }
    }
}

TEST_F (FactoryPresets, TitlesKeepTheirPromise)
{
    const auto& words = tamborel::moduleWords();
    std::set<std::vector<double>> plainDivisions;
    for (size_t i = 0; i < documents->size(); ++i)
    {
        const auto& document = (*documents)[i];
        SCOPED_TRACE (document.name);
        const auto number = (int) i + 1;

        juce::StringArray mixed;
        for (const auto& word : words)
            if (document[word + "Mix"] > 0.0 || document[word + "MixRange"] > 0.0)
                mixed.add (word);

        // The slice repeats inside its refresh period.
        EXPECT_LT (document.sliceSeconds(), document.refreshSeconds());

        if (number <= 11)
        {
            EXPECT_TRUE (mixed.isEmpty()) << mixed.joinIntoString (" ").toStdString();
            EXPECT_TRUE (plainDivisions.insert ({ document["stutterSync"], document["stutterTimeBpm"], document["stutterTimeFree"], document["refreshSync"],
                                                  document["refreshTimeBpm"], document["refreshTimeFree"] })
                             .second)
                << "same divisions as an earlier plain preset";
        }
        else
        {
            EXPECT_FALSE (mixed.isEmpty());
            for (const auto& word : document.words())
                if (moduleForWord.count (word) > 0)
                {
                    bool promised = false;
                    for (const auto& module : moduleForWord.at (word))
                        promised = promised || document[module + "Mix"] > 0.0;
                    EXPECT_TRUE (promised) << "\"" << word << "\" without Mix on " << moduleForWord.at (word).joinIntoString (" or ");
                }
            EXPECT_TRUE (mixed.contains (words[juce::jlimit (0, 23, ((int) document["pageNum"] - 1) * 3)])
                         || mixed.contains (words[juce::jlimit (0, 23, ((int) document["pageNum"] - 1) * 3 + 1)])
                         || mixed.contains (words[juce::jlimit (0, 23, ((int) document["pageNum"] - 1) * 3 + 2)]))
                << "page " << document["pageNum"] << " shows none of " << mixed.joinIntoString (" ");
        }

        // Divisions: Triplet a T division, Dotted a D one, Eighth the 1/8.
        const auto synced = document["stutterSync"] > 0.5;
        const auto division = (int) document["stutterTimeBpm"];
        if (document.titleHas ("triplet") || document.titleHas ("triplets") || document.titleHas ("triple"))
        {
            EXPECT_TRUE (synced && division < 21 && division % 3 == 0) << division;
        }
        if (document.titleHas ("dotted"))
        {
            EXPECT_TRUE (synced && division < 21 && division % 3 == 2) << division;
        }
        if (document.titleHas ("eighth") || document.titleHas ("eighths") || document.titleHas ("eigth"))
        {
            EXPECT_TRUE (synced && division == 13) << division;
        }
        if (document.titleHas ("long"))
        {
            EXPECT_GE (document.sliceSeconds(), 0.5);
        }
        if (document.titleHas ("quick") || document.titleHas ("short") || document.titleHas ("speedy"))
        {
            EXPECT_LE (document.sliceSeconds(), 0.125);
        }

        // Sweeps: some setting moves to a different range companion value.
        bool sweeps = false;
        for (const auto& spec : tamborel::parameterTable())
            if (spec.isRangeCompanion && std::abs (document[spec.id] - document[spec.id.dropLastCharacters (5)]) >= 0.001)
                sweeps = true;
        for (const auto& word : sweepWords)
            if (document.titleHas (word))
            {
                EXPECT_TRUE (sweeps) << "\"" << word << "\" but nothing sweeps";
            }
        if (document.name.containsIgnoreCase ("Fade In"))
        {
            EXPECT_LT (document["fadeVol"], document["fadeVolRange"]);
        }
        if (document.name.containsIgnoreCase ("Fade Out") || document.name.containsIgnoreCase ("Fade Away"))
        {
            EXPECT_GT (document["fadeVol"], document["fadeVolRange"]);
        }
        if (document.titleHas ("down"))
        {
            EXPECT_GT (document["hipassFreq"], document["hipassFreqRange"]);
        }
        if (document.name.containsIgnoreCase ("Dirt to Clean"))
        {
            EXPECT_GT (document["distortionMix"], document["distortionMixRange"]);
        }
    }

    // The one fixed example.
    const auto& first = documents->front();
    EXPECT_EQ (first["stutterSync"], 1.0);
    EXPECT_EQ (first["refreshSync"], 1.0);
    EXPECT_EQ (first["stutterTimeBpm"], 13.0);
    EXPECT_EQ (first["refreshTimeBpm"], 16.0);
    EXPECT_EQ (first["mix"], 100.0);
    EXPECT_EQ (first["pageNum"], 1.0);
    EXPECT_FALSE (first.has ("currentPresetIndex"));
}

TEST_F (FactoryPresets, ApplyingAPresetLeavesNothingOfTheOneBefore)
{
    TamborelAudioProcessor processor;
    PresetManager manager (processor);
    manager.initializeFactoryPresets();
    const auto count = (int) documents->size();
    for (int index = 0; index < count; ++index)
    {
        const auto& document = (*documents)[(size_t) index];
        SCOPED_TRACE (document.name);
        manager.loadFactoryPreset ((index + 37) % count);
        manager.loadFactoryPreset (index);
        for (const auto& spec : tamborel::parameterTable())
        {
            auto* parameter = processor.apvts.getParameter (spec.id);
            const auto expected = spec.id == "currentPresetIndex" ? parameter->convertTo0to1 ((float) index)
                                                                  : parameter->convertTo0to1 ((float) document[spec.id]);
            EXPECT_NEAR (parameter->getValue(), expected, 1.0e-6f) << spec.id;
        }
    }
}

namespace
{
/** One signal's renders of every preset: the loudness rule on music, the peak
    rule on every signal. A test per signal, so that a failure names it. */
class FactoryPresetLevels : public testing::TestWithParam<tamborel::test::LevelSignal>
{
};

/** The preset that went furthest one way, and how far. */
struct Furthest
{
    double value;
    juce::String preset;

    void consider (double candidate, const juce::String& name, bool higherIsFurther)
    {
        if (preset.isEmpty() || (higherIsFurther ? candidate > value : candidate < value))
            *this = { candidate, name };
    }

    std::string describe (const char* unit) const { return (preset + " (" + juce::String (value, 2) + " " + unit + ")").toStdString(); }
};
} // namespace

TEST_P (FactoryPresetLevels, StayNearTheLoudnessOfWhatComesInAndBelowFullScale)
{
    // Flicking through presets, a musician should hear each one's character,
    // not a jump in level: on music every preset stays near the loudness of
    // its input (BS.1770 K-weighting, which counts bass less, over the whole
    // render, ungated), and on any material at -6 dBFS none passes full scale.
    // A render lasts the preset's whole refresh period, so that a sweep over
    // it is heard to its end (two bars, 4 s at 120 bpm, at most), and 2 s at
    // least, so that a short period is heard several times over. What is
    // rendered peaks at -6 dBFS, however short a piece of the signal it is.
    constexpr double sampleRate = 48000.0;
    constexpr double shortestSeconds = 2.0, longestSeconds = 4.0;
    constexpr double quietestChange = -9.0, loudestChange = 6.0;
    constexpr float fullScale = 1.0f;
    const auto inputPeak = juce::Decibels::decibelsToGain (-6.0f);
    const auto& signal = GetParam();
    const auto whole = signal.make (sampleRate, longestSeconds);

    tamborel::test::FactoryPresetRenderer renderer (sampleRate, 512);
    Furthest highestPeak {}, quietest {}, loudest {};
    // Every preset the table holds, whether or not the plug-in took it.
    for (int index = 0; index < TamborelPresetData::numFactoryPresets; ++index)
    {
        const juce::String name (TamborelPresetData::factoryPresetMenuNames[index]);
        renderer.load (index);
        ASSERT_EQ (renderer.loadedPreset(), index) << name << " did not load";
        const auto seconds = juce::jlimit (shortestSeconds, longestSeconds, renderer.refreshSeconds());
        const auto input = tamborel::test::openingAtPeak (whole, (int) (seconds * sampleRate), inputPeak);
        const auto level = renderer.render (input);

        const auto peakDb = (double) juce::Decibels::gainToDecibels (level.peak, -200.0f);
        EXPECT_LE (level.peak, fullScale) << name << " peaks at " << juce::String (peakDb, 2) << " dBFS";
        highestPeak.consider (peakDb, name, true);
        if (signal.isMusic)
        {
            const auto change = juce::String (level.loudnessChange, 2);
            EXPECT_GE (level.loudnessChange, quietestChange) << name << " comes out " << change << " LU from its input";
            EXPECT_LE (level.loudnessChange, loudestChange) << name << " comes out " << change << " LU from its input";
            quietest.consider (level.loudnessChange, name, false);
            loudest.consider (level.loudnessChange, name, true);
        }
    }

    // The worst of each, for whoever tunes the presets' levels next.
    std::cout << "[ " << signal.name << " ] highest peak " << highestPeak.describe ("dBFS");
    if (signal.isMusic)
        std::cout << ", quietest " << quietest.describe ("LU") << ", loudest " << loudest.describe ("LU");
    std::cout << std::endl;
}

namespace
{
std::vector<tamborel::test::LevelSignal> levelSignalsWhere (bool music)
{
    std::vector<tamborel::test::LevelSignal> chosen;
    for (const auto& signal : tamborel::test::levelSignals())
        if (signal.isMusic == music)
            chosen.push_back (signal);
    return chosen;
}

std::string levelSignalName (const testing::TestParamInfo<tamborel::test::LevelSignal>& info)
{
    return info.param.name;
}
} // namespace

// Two instances, so that ctest runs the music and the coloured material side by side.
INSTANTIATE_TEST_SUITE_P (Music, FactoryPresetLevels, testing::ValuesIn (levelSignalsWhere (true)), levelSignalName);
INSTANTIATE_TEST_SUITE_P (Colours, FactoryPresetLevels, testing::ValuesIn (levelSignalsWhere (false)), levelSignalName);
