// Saving and restoring the plug-in state: the block a host stores, what a
// restore accepts and rejects, and what it does to the parameters and the engine.

#include "plugin/ParameterDocument.h"
#include "support/AudioChecks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The tests save and restore through the two calls a host uses, then compare parameter snapshots,
// the engine's copies and the bytes of the next save. A block holds four magic bytes, a four-byte
// length, the text and one zero byte; small helpers read those parts, change them or build a block
// around any text. Randomised processors supply states far from the defaults, so a restore that
// does nothing or too much is visible. Rejection is tested by planting values that a completed
// restore would overwrite. The last test feeds raw bytes straight to the document parser.
juce::MemoryBlock stateOf (TamborelAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// The size is narrowed to int because that is what the host interface takes.
void restore (TamborelAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// The text starts after the 8 header bytes, and the 9 taken off are that header plus the closing
// zero: a block of 109 bytes holds 100 bytes of text. The block must have at least 9 bytes.
juce::String textOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

// Bytes 4 to 7 are read as little-endian on any machine and returned as a signed number.
juce::int32 lengthFieldOf (const juce::MemoryBlock& block)
{
    return (juce::int32) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
}

// The bits are put in little-endian order and copied bytewise, which needs no alignment. Going
// through an unsigned type keeps the pattern of negative lengths, so -1 is stored as four 0xff
// bytes.
void setLengthField (juce::MemoryBlock& block, juce::int32 length)
{
    const auto bits = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
    std::memcpy (static_cast<char*> (block.getData()) + 4, &bits, 4);
}

/** A state block around any text, laid out as the processor writes it. */
juce::MemoryBlock blockAround (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // The stream writes integers with the low byte first, so the block begins 56 43 32 21 in hex.
    out.writeInt (0x21324356);
    // Holds the place of the length, which is known once the text has been written.
    out.writeInt (0);
    out.writeString (text); // UTF-8 and the trailing zero byte
    // The stream may reserve more room than it has used. Flushing trims the block to the written
    // size, and the length calculation below depends on that size.
    out.flush();
    setLengthField (block, (juce::int32) block.getSize() - 9);
    return block;
}

// The text goes in unchecked, so callers can pass malformed elements as well. The root name is a
// parameter so that tests can try others.
juce::MemoryBlock blockWithParams (const juce::String& params, const juce::String& root = "PARAMETERS")
{
    return blockAround ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + ">" + params + "</" + root + ">");
}

// Reads the value in the parameter's own units, not in the 0 to 1 form. The ID must exist.
float rawValue (TamborelAudioProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

/** Every parameter's plain value, in creation order. */
std::vector<float> snapshot (TamborelAudioProcessor& processor)
{
    std::vector<float> values;
    // Two processors create their parameters in the same order, so equal positions in two
    // snapshots refer to the same parameter.
    for (auto* parameter : processor.getParameters())
        values.push_back (rawValue (processor, dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID()));
    return values;
}

/** The value a parameter returns to when it is reset (on the grid: Q gives 0.71). */
float resetValueOf (juce::RangedAudioParameter& parameter)
{
    // Converting back from the 0 to 1 form snaps to the grid, which is why this can differ
    // slightly from the default in the table.
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

/** Sets every parameter to a random value on its grid, as a host would. */
void randomise (TamborelAudioProcessor& processor, juce::int64 seed)
{
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    juce::Random random (seed);
    for (auto* p : processor.getParameters())
    {
        // Through the plain value, so switches hold exactly 0 or 1 as well.
        auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (p);
        // The inner conversion snaps the random number and the outer one turns it back into host
        // form. For a switch, 0.3 becomes plain 0 and is sent as exactly 0.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (parameter.convertFrom0to1 (random.nextFloat())));
    }
}

// Moves a few parameters of different kinds away from their defaults, so that a rejected restore
// which had reset them would be noticed.
void changeSomething (TamborelAudioProcessor& processor)
{
    // The first pair spells out its type because the list's element type is deduced from it; the
    // bare braces after it convert to that type.
    for (const auto& [id, value] : { std::pair<const char*, float> { "gateMix", 42.0f }, { "pageNum", 5.0f }, { "currentPresetIndex", 17.0f },
                                     { "lopassFreq", 1234.5f }, { "stutterSync", 0.0f }, { "delayFollow", 2.0f } })
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}
} // namespace

TEST (PluginState, RoundTripRestoresEveryParameterExactly)
{
    for (juce::int64 seed : { 1, 2, 3 })
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        TamborelAudioProcessor source;
        randomise (source, seed);
        const auto saved = stateOf (source);

        TamborelAudioProcessor target;
        restore (target, saved);

        const auto want = snapshot (source), got = snapshot (target);
        // Stops the test on a wrong count, since the loop below indexes both snapshots by
        // position.
        ASSERT_EQ (got.size(), 278u);
        for (size_t i = 0; i < want.size(); ++i)
        {
            // The comparison is exact, so the saved text has to carry enough digits to give back
            // the same float.
            EXPECT_EQ (got[i], want[i]) << source.getParameters()[(int) i]->getName (100);
            // The host-side value is compared too, because two different 0 to 1 values could snap
            // to one plain value.
            EXPECT_EQ (target.getParameters()[(int) i]->getValue(), source.getParameters()[(int) i]->getValue());
        }
        // This covers element order and number format as well as the values.
        EXPECT_EQ (stateOf (target), saved) << "restored instance writes the same block";

        // The values reached the engine and the processor's own copies.
        EXPECT_EQ (target.mixPercent.load(), rawValue (source, "mix"));
        EXPECT_EQ (target.inputGainDb.load(), rawValue (source, "input"));
        EXPECT_EQ (target.outputGainDb.load(), rawValue (source, "output"));
        EXPECT_EQ (target.stutterModule.gate.getMix().get(), rawValue (source, "gateMix"));
        EXPECT_EQ (target.stutterModule.gate.getMix().getRange(), rawValue (source, "gateMixRange"));
    }
}

TEST (PluginState, BlockLayout)
{
    TamborelAudioProcessor processor;
    const auto block = stateOf (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    // The checks below subtract 9 from an unsigned size, so a shorter block has to stop the test
    // here.
    ASSERT_GT (block.getSize(), 9u);
    // Single bytes are compared so that the result does not depend on the byte order of the
    // machine.
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    EXPECT_EQ (lengthFieldOf (block), (juce::int32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    // The search covers the text alone: it starts after the header and stops before the closing
    // zero. A zero inside would end the text early for a reader that stops there.
    EXPECT_EQ (std::memchr (bytes + 8, 0, block.getSize() - 9), nullptr) << "no zero byte inside the text";

    const auto text = textOf (block);
    // Whole values are written with one decimal, as in 16.0, and a single space separates the
    // declaration from the root.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS><PARAM id=\"bitcrusherBit\" value=\"16.0\"/>")) << text.substring (0, 120);
    EXPECT_TRUE (text.endsWith ("</PARAMETERS>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n\t"));

    const auto document = juce::parseXML (text);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getNumAttributes(), 0);
    EXPECT_EQ (document->getNumChildElements(), 278);
    juce::String previous;
    for (auto* param : document->getChildIterator())
    {
        EXPECT_EQ (param->getTagName(), "PARAM");
        ASSERT_EQ (param->getNumAttributes(), 2);
        EXPECT_EQ (param->getAttributeName (0), "id");
        EXPECT_EQ (param->getAttributeName (1), "value");
        const auto id = param->getStringAttribute ("id");
        // The strict comparison also catches an ID that is written twice.
        EXPECT_LT (std::strcmp (previous.toRawUTF8(), id.toRawUTF8()), 0) << "ascending ID order in a fresh instance";
        previous = id;
    }
    EXPECT_NE (document->getChildByAttribute ("id", "currentPresetIndex"), nullptr);
    EXPECT_EQ (document->getChildByAttribute ("id", "currentPresetIndex")->getStringAttribute ("value"), "-1.0");
}

TEST (PluginState, RejectedBlocksChangeNothing)
{
    // The donor is randomised, so a damaged copy that was accepted by mistake would visibly change
    // the parameters.
    const auto valid = [] {
        TamborelAudioProcessor other;
        randomise (other, 7);
        return stateOf (other);
    }();

    // Works on a copy and overwrites the leading bytes alone, so the length and text stay valid
    // and the magic is the one thing wrong.
    auto withHeader = [&valid] (std::initializer_list<int> header) {
        auto block = valid;
        int i = 0;
        for (auto byte : header)
            static_cast<juce::uint8*> (block.getData())[i++] = (juce::uint8) byte;
        return block;
    };
    // Here the magic and the text stay valid, which leaves the length field as the one reason to
    // refuse.
    auto withLength = [&valid] (juce::int32 length) {
        auto block = valid;
        setLengthField (block, length);
        return block;
    };

    struct Case
    {
        juce::String what;
        juce::MemoryBlock block;
    };
    std::vector<Case> cases;
    // Sizes 0 to 8 cut the block anywhere up to the end of the header; even the full 8 bytes carry
    // no text.
    for (size_t size = 0; size <= 8; ++size)
        cases.push_back ({ juce::String ((int) size) + " bytes", juce::MemoryBlock (valid.getData(), size) });
    cases.push_back ({ "magic in the wrong byte order", withHeader ({ 0x21, 0x32, 0x43, 0x56 }) });
    cases.push_back ({ "other magic", withHeader ({ 0x56, 0x43, 0x32, 0x22 }) });
    // Zero and negative lengths are refused even though valid text follows, unlike a length that
    // is too large, which AcceptedVariants allows.
    cases.push_back ({ "length 0", withLength (0) });
    cases.push_back ({ "length -1", withLength (-1) });
    cases.push_back ({ "most negative length", withLength (std::numeric_limits<juce::int32>::min()) });
    cases.push_back ({ "empty text", blockAround ("") });
    cases.push_back ({ "not XML", blockAround ("hello") });
    cases.push_back ({ "cut-off XML", blockAround ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS><PARAM id=\"gateMix\" value=\"50.0\"/>") });
    cases.push_back ({ "syntax error", blockAround ("<PARAMETERS><PARAM id=\"gateMix\" value=\"50.0\"</PARAMETERS>") });
    cases.push_back ({ "other root", blockWithParams ("<PARAM id=\"gateMix\" value=\"50.0\"/>", "PRESET") });
    // The root has to match as a whole name; starting with the right letters is not enough.
    cases.push_back ({ "longer root", blockWithParams ("<PARAM id=\"gateMix\" value=\"50.0\"/>", "PARAMETERSX") });
    // The '#' stands in for a byte that is swapped after the block is built. One byte replaces one
    // byte, so the length field stays right and the encoding is the one error. No UTF-8 sequence
    // can contain 0xfb.
    cases.push_back ({ "text that is not UTF-8", [] {
                          auto block = blockWithParams ("<PARAM id=\"gateMix\" value=\"50.0\" note=\"#\"/>");
                          auto* bytes = static_cast<char*> (block.getData());
                          *std::find (bytes + 8, bytes + block.getSize(), '#') = (char) 0xfb;
                          return block;
                      }() });
    // The tags are balanced, so the depth is what makes this document unacceptable.
    cases.push_back ({ "elements nested a hundred thousand deep",
                       blockWithParams ("<PARAM id=\"gateMix\" value=\"50.0\"/>" + juce::String::repeatedString ("<a>", 100000)
                                        + juce::String::repeatedString ("</a>", 100000)) });
    cases.push_back ({ "an instruction inside an element, text after it (the parser never returned)",
                       blockAround ("<PARS><iM t0\"RAM<?xml?>ETERS") });
    cases.push_back ({ "an attribute named twice", blockWithParams ("<PARAM id=\"gateMix\" value=\"50.0\" value=\"60.0\"/>") });
    // The value depends on an entity declared inside the document. Refusing the whole block means
    // gateMix does not become 50.
    cases.push_back ({ "a DOCTYPE", blockAround ("<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY a \"50\">]><PARAMETERS><PARAM id=\"gateMix\" value=\"&a;\"/></PARAMETERS>") });
    // The zero takes the place of the first text byte, so the text ends before it begins although
    // the length field still counts all of it.
    cases.push_back ({ "valid text after a zero byte", [] {
                          auto block = blockWithParams ("<PARAM id=\"gateMix\" value=\"50.0\"/>");
                          static_cast<char*> (block.getData())[8] = 0;
                          return block;
                      }() });

    TamborelAudioProcessor processor;
    // These changes come before the two reference copies are taken, so they are part of what each
    // rejected block has to leave alone.
    changeSomething (processor);
    processor.freezeEnabled = true;
    processor.freezeStartSample = 1234.0;
    const auto before = snapshot (processor);
    const auto stateBefore = stateOf (processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Sentinels that only a completed restore would overwrite.
        processor.mixPercent = -7.0f;
        // Set directly on the module, so the parameter keeps its own value of 42. A transfer would
        // copy that over the 77.
        processor.stutterModule.gate.setMix (77.0f);

        restore (processor, c.block);

        EXPECT_EQ (snapshot (processor), before);
        // Comparing the saved bytes also catches changes to the tree that the parameter values do
        // not show, such as added or reordered elements.
        EXPECT_EQ (stateOf (processor), stateBefore);
        EXPECT_EQ (processor.mixPercent.load(), -7.0f) << "no transfer into the engine";
        EXPECT_EQ (processor.stutterModule.gate.getMix().get(), 77.0f);
        EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMETERS");
    }
    // A null pointer is refused both with size 0 and with a claimed size of 100, where reading
    // would touch invalid memory.
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (snapshot (processor), before);
    EXPECT_TRUE (processor.freezeEnabled.load());
}

TEST (PluginState, AcceptedVariants)
{
    TamborelAudioProcessor source;
    randomise (source, 11);
    const auto saved = stateOf (source);
    const auto want = snapshot (source);

    auto tooLong = saved;
    // Ten times the real size claims far more than the block holds, so the reader has to stop at
    // the data it was given.
    setLengthField (tooLong, (juce::int32) saved.getSize() * 10);
    auto tooLongWithoutZero = tooLong;
    // Dropping the last byte removes the closing zero. Copied from the block with the oversized
    // length, it offers the reader no end mark except the data size.
    tooLongWithoutZero.setSize (saved.getSize() - 1);
    auto withTrailingBytes = saved;
    // The length field still describes the original text, so the added bytes lie outside it and
    // have no effect.
    withTrailingBytes.append ("garbage", 7);

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    const Case cases[] {
        { "as written", saved },
        { "length field larger than the data", tooLong },
        { "larger length field, no trailing zero", tooLongWithoutZero },
        { "bytes after the trailing zero", withTrailingBytes },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TamborelAudioProcessor target;
        restore (target, c.block);
        EXPECT_EQ (snapshot (target), want);
    }
}

TEST (PluginState, LowerCaseRootRestoresAndTheTreeKeepsItsType)
{
    TamborelAudioProcessor source;
    randomise (source, 5);
    auto text = textOf (stateOf (source)).replace ("PARAMETERS", "parameters");
    // Confirms that the replacement took place; otherwise this would be a plain round trip and
    // prove nothing about case.
    ASSERT_TRUE (text.contains ("<parameters>"));

    TamborelAudioProcessor target;
    restore (target, blockAround (text));
    EXPECT_EQ (snapshot (target), snapshot (source));
    EXPECT_EQ (target.apvts.state.getType().toString(), "PARAMETERS");
    // The lower-case name is accepted on the way in, but the next save is written with the tree's
    // own upper-case name.
    EXPECT_TRUE (textOf (stateOf (target)).contains ("<PARAMETERS>"));

    // The tree is still the live one: later changes reach it and the next save.
    auto* gateMix = target.apvts.getParameter ("gateMix");
    gateMix->setValueNotifyingHost (gateMix->convertTo0to1 (12.5f));
    TamborelAudioProcessor copy;
    restore (copy, stateOf (target));
    // The 12.5 has travelled from the parameter into the tree, through a saved block and into a
    // second processor.
    EXPECT_EQ (rawValue (copy, "gateMix"), 12.5f);
}

TEST (PluginState, MissingParametersReturnToDefaultsAndValuesAreLimited)
{
    struct Case
    {
        const char* what;
        const char* params;
        float expectedGateMix;
    };
    // 150 is limited to 100 and -3 to 0, while 50.004 snaps to 50. A missing value attribute and
    // the unreadable "loud" both give 0. "GateMix" matches no parameter, so gateMix counts as
    // missing and returns to its default, also 0.
    const Case cases[] {
        { "only gateMix", "<PARAM id=\"gateMix\" value=\"50.0\"/>", 50.0f },
        { "above the range", "<PARAM id=\"gateMix\" value=\"150\"/>", 100.0f },
        { "below the range", "<PARAM id=\"gateMix\" value=\"-3\"/>", 0.0f },
        { "off the grid", "<PARAM id=\"gateMix\" value=\"50.004\"/>", 50.0f },
        { "no value attribute", "<PARAM id=\"gateMix\"/>", 0.0f },
        { "not a number reads as 0", "<PARAM id=\"gateMix\" value=\"loud\"/>", 0.0f },
        { "ID case matters", "<PARAM id=\"GateMix\" value=\"50.0\"/>", 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TamborelAudioProcessor processor;
        // Starting from random values makes the return to the defaults visible for parameters the
        // document leaves out.
        randomise (processor, 3);
        restore (processor, blockWithParams (c.params));

        for (auto* p : processor.getParameters())
        {
            auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto id = parameter.getParameterID();
            // gateMix is the one parameter named by the documents, so the others are expected at
            // their reset value.
            const auto expected = id == "gateMix" ? c.expectedGateMix : resetValueOf (parameter);
            // The small tolerance absorbs float rounding in the conversion to the 0 to 1 form and
            // back.
            EXPECT_NEAR (rawValue (processor, id), expected, 1.0e-4f) << id;
        }
        EXPECT_NEAR (processor.stutterModule.gate.getMix().get(), c.expectedGateMix, 1.0e-4f);
        EXPECT_NEAR (rawValue (processor, "lopassQ"), 0.71f, 1.0e-6f) << "reset Q lands on the grid";
    }
}

TEST (PluginState, NonFiniteValuesFallBackToDefaults)
{
    struct Case
    {
        const char* id;
        const char* text;
    };
    const Case cases[] {
        { "gateMix", "nan" },
        { "gateThreshold", "inf" },
        { "gateAttack", "-inf" },
        { "currentPresetIndex", "nan" },
        { "pageNum", "inf" },
        { "gateFollow", "nan" },
        { "stutterSync", "nan" },
        { "lopassFreq", "nan" },
        { "exciterFreqRange", "-inf" },
        { "mix", "NaN" },
        { "input", "Infinity" },
        { "bitcrusherBit", "nan" },
        { "phaserOrder", "inf" },
    };
    // All the bad values share one document, so it also shows that one of them does not stop the
    // others from being handled.
    juce::String params;
    for (const auto& c : cases)
        params << "<PARAM id=\"" << c.id << "\" value=\"" << c.text << "\"/>";

    TamborelAudioProcessor processor;
    randomise (processor, 9);
    restore (processor, blockWithParams (params));

    // The loop covers every parameter: those listed fall back because their value is not finite,
    // the rest because they are missing. Both end at the reset value, so no distinction is needed.
    for (auto* p : processor.getParameters())
    {
        auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto id = parameter.getParameterID();
        EXPECT_TRUE (std::isfinite (parameter.getValue())) << id;
        EXPECT_NEAR (rawValue (processor, id), resetValueOf (parameter), 1.0e-4f) << id;
    }
    EXPECT_EQ (processor.stutterModule.gate.getMix().get(), 0.0f);
    EXPECT_EQ (processor.stutterModule.gate.getFollow(), 0);
    EXPECT_TRUE (std::isfinite (processor.stutterModule.gate.getThreshold().get()));
    // Full mix is 100, so falling back to zero would be wrong here even though it is right for the
    // two gains.
    EXPECT_EQ (processor.mixPercent.load(), 100.0f);
    EXPECT_EQ (processor.inputGainDb.load(), 0.0f);
    // Converting NaN or infinity to an integer is undefined in C++, so the fallback has to happen
    // before an integer parameter is given its value.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterInt*> (processor.apvts.getParameter ("pageNum"))->get(), 1);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterInt*> (processor.apvts.getParameter ("currentPresetIndex"))->get(), -1);

    // The same guard holds for documents applied directly (presets).
    auto document = juce::parseXML ("<PARAMETERS><PARAM id=\"gateMix\" value=\"nan\"/><PARAM id=\"hipassFreq\" value=\"-5\"/></PARAMETERS>");
    ASSERT_NE (document, nullptr);
    // True means the document was applied: a value that is not finite is replaced, and the
    // document as a whole is not refused.
    EXPECT_TRUE (processor.replaceStateFrom (*document));
    EXPECT_EQ (rawValue (processor, "gateMix"), 0.0f);
    // -5 is finite, so the limit of the range applies. A logarithmic mapping has no result for a
    // negative frequency, so limiting has to come before the conversion.
    EXPECT_EQ (rawValue (processor, "hipassFreq"), 20.0f) << "below the logarithmic range: its minimum";
}

TEST (PluginState, RestoreEndsWithATransferIntoTheEngine)
{
    TamborelAudioProcessor source;
    randomise (source, 21);
    const auto saved = stateOf (source);

    TamborelAudioProcessor target;
    // The first restore brings the parameters to the saved values, so the second one finds nothing
    // to change.
    restore (target, saved);

    // Restoring the same state changes no parameter, so no listener fires; only
    // the closing transfer can put these back.
    target.mixPercent = -7.0f;
    target.outputGainDb = 99.0f;
    target.stutterModule.gate.setMix (77.0f);
    target.stutterModule.gate.setFollow (2);
    restore (target, saved);

    EXPECT_EQ (target.mixPercent.load(), rawValue (source, "mix"));
    EXPECT_EQ (target.outputGainDb.load(), rawValue (source, "output"));
    EXPECT_EQ (target.stutterModule.gate.getMix().get(), rawValue (source, "gateMix"));
    EXPECT_EQ (target.stutterModule.gate.getFollow(), (int) rawValue (source, "gateFollow"));
}

TEST (PluginState, GateMixFromAStateSwitchesTheGateOn)
{
    tamborel::test::PlayingProcessor playing;
    auto& processor = *playing.processor;
    // The gate has to be off beforehand, or finding it active later would prove nothing.
    ASSERT_FALSE (processor.stutterModule.isModuleActive (tamborel::gateModule));
    // The document raises gateMix from its default 0 to 50. No block is rendered afterwards, so
    // the switch has to happen during the restore itself.
    restore (processor, blockWithParams ("<PARAM id=\"gateMix\" value=\"50.0\"/>"));
    EXPECT_TRUE (processor.stutterModule.isModuleActive (tamborel::gateModule));
    EXPECT_EQ (processor.stutterModule.gate.getMix().get(), 50.0f);
}

TEST (PluginState, FreezeAndExtraElementsSurviveARestore)
{
    TamborelAudioProcessor processor;
    // The freeze settings are plain members of the processor and the document below does not
    // mention them, so a restore has to leave them as they are.
    processor.freezeEnabled = true;
    processor.freezeStartSample = 4410.0;

    restore (processor, blockWithParams ("<PARAM id=\"gateMix\" value=\"20.0\"/><EXTRA note=\"kept\"/>"));
    EXPECT_TRUE (processor.freezeEnabled.load());
    EXPECT_EQ (processor.freezeStartSample.load(), 4410.0);

    const auto text = textOf (stateOf (processor));
    EXPECT_TRUE (text.contains ("<EXTRA note=\"kept\"/>")) << text.substring (0, 200);
    // The restored document's order comes first, the missing parameters after it.
    EXPECT_TRUE (text.contains ("<PARAMETERS><PARAM id=\"gateMix\" value=\"20.0\"/><EXTRA note=\"kept\"/><PARAM id=")) << text.substring (0, 200);
    // The 278 parameters plus the EXTRA element.
    EXPECT_EQ (juce::parseXML (text)->getNumChildElements(), 279);
}

TEST (ParameterDocument, RefusesWhatTheParserAndTheValueTreeCannotTakeSafely)
{
    // The root counts as one level, so depth - 1 elements go inside it. Depth 3 gives PARAMETERS
    // with two nested a elements.
    const auto nested = [] (int depth, const juce::String& open, const juce::String& close) {
        return "<PARAMETERS>" + juce::String::repeatedString (open, depth - 1) + juce::String::repeatedString (close, depth - 1) + "</PARAMETERS>";
    };
    using Bytes = std::string;
    struct Case
    {
        const char* what;
        // A std::string carries its own size, so it can hold zero bytes and invalid UTF-8, which
        // some of the cases need.
        Bytes bytes;
        bool accepted;
    };
    // Several cases stand on either side of a boundary: the depth limit itself and one past it, or
    // entities known to XML and one that needs a DTD. With "<a/>" and no closing part, a depth of
    // 40 gives 39 siblings and no extra nesting. The last case passes 16 explicitly, because a
    // string built from the literal alone would stop at the zero and lose the two bytes after it.
    const Case cases[] = {
        { "nesting at the limit", nested (tamborel::maximumParameterDocumentDepth, "<a>", "</a>").toStdString(), true },
        { "nesting one past the limit", nested (tamborel::maximumParameterDocumentDepth + 1, "<a>", "</a>").toStdString(), false },
        { "\"/>\" and \">\" inside quoted values end no tag",
          nested (tamborel::maximumParameterDocumentDepth + 1, "<a v=\"/>\" w='>'>", "</a>").toStdString(), false },
        { "end tags inside comments close nothing",
          nested (tamborel::maximumParameterDocumentDepth + 1, "<a><!--</a></a>-->", "</a>").toStdString(), false },
        { "start tags inside comments and character data open nothing",
          "<PARAMETERS><!--" + Bytes (100, 'x') + "<a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>--><b><![CDATA[<a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>]]></b></PARAMETERS>",
          true },
        { "empty elements open nothing", nested (40, "<a/>", "").toStdString(), true },
        { "a malformed attribute, tags after it", "<PARAMETERS><a x\"" + Bytes (20, ' ') + "<b><b><b>\"/></PARAMETERS>", false },
        { "a tag whose name is missing", "<PARAMETERS>< a/></PARAMETERS>", false },
        { "the named and numeric entities", "<PARAMETERS note=\"&amp;&lt;&gt;&quot;&apos;&#60;&#x1F600;\">&amp;&#10;</PARAMETERS>", true },
        { "an entity of a DTD", "<PARAMETERS note=\"&laugh;\"/>", false },
        { "a numeric entity past U+10FFFF", "<PARAMETERS note=\"&#x110000;\"/>", false },
        { "a numeric entity without its end", "<PARAMETERS note=\"&#x.0\"/>", false },
        { "a declaration and instructions before the root", "<?xml version=\"1.0\"?> <?tool x?><PARAMETERS/>", true },
        { "an instruction inside an element, text after it", "<PARAMETERS><?tool x?>text</PARAMETERS>", false },
        { "an instruction deeper down", "<PARAMETERS><a><?xml?></a></PARAMETERS>", false },
        { "an attribute named twice", "<PARAMETERS><PARAM id=\"a\" value=\"1\" value=\"2\"/></PARAMETERS>", false },
        { "an attribute named twice deeper down", "<PARAMETERS><x><y id=\"1\" id=\"1\"/></x></PARAMETERS>", false },
        { "UTF-8 text", "<PARAMETERS note=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"/>", true },
        { "a five-byte lead byte", "<PARAMETERS note=\"\xfb\x80\x80\x80\x80\"/>", false },
        { "an overlong slash", "<PARAMETERS note=\"\xc0\xaf\"/>", false },
        { "a surrogate", "<PARAMETERS note=\"\xed\xa0\x80\"/>", false },
        { "past U+10FFFF", "<PARAMETERS note=\"\xf4\x90\x80\x80\"/>", false },
        { "a sequence cut off by the end", "<PARAMETERS/>\xe2\x82", false },
        { "a zero byte ends the text", Bytes ("<PARAMETERS/>\0\xfb<", 16), true },
    };
    // The size is passed along with the pointer, so bytes after a zero are handed to the parser
    // too. A null result means the document was refused.
    for (const auto& c : cases)
        EXPECT_EQ (tamborel::parseParameterDocument (c.bytes.data(), c.bytes.size()) != nullptr, c.accepted) << c.what;
}
