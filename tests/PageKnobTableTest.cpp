// The page knobs' table: every knob names a parameter of the module its slot
// shows, with that parameter's range companion, and the render host, which
// reads the table without the editor's code, finds the same parameters there.

#include "editor/PageKnobTable.h"
#include "editor/ModuleRow.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (PageKnobTable, EveryKnobBindsAParameterOfItsModuleAndThatParameterRangeCompanion)
{
    TamborelAudioProcessor processor;
    const auto& table = ModuleRow::moduleKnobTable();

    for (size_t module = 0; module < table.size(); ++module)
    {
        const auto& row = table[module];
        SCOPED_TRACE (row.mainID);
        for (const auto& id : { row.mainID, row.mainRangeID, row.mixID, row.mixRangeID })
        {
            EXPECT_NE (processor.apvts.getParameter (id), nullptr) << id;
            EXPECT_EQ (tamborel::moduleIndexOwning (id), (int) module) << id;
        }
        EXPECT_EQ (row.mainRangeID, row.mainID + "Range");
        EXPECT_EQ (row.mixRangeID, row.mixID + "Range");
        EXPECT_EQ (row.mixID, tamborel::moduleWords()[(int) module] + "Mix");
        for (const auto& companion : { row.mainRangeID, row.mixRangeID })
        {
            const auto* spec = tamborel::findParameterSpec (companion);
            ASSERT_NE (spec, nullptr) << companion;
            EXPECT_TRUE (spec->isRangeCompanion) << companion;
        }

        const auto& plain = PageKnobTable::rows[module];
        EXPECT_EQ (juce::String (plain.mainID), row.mainID);
        EXPECT_EQ (juce::String (plain.mixID), row.mixID);
        EXPECT_STREQ (plain.mainSuffix, row.mainSuffix);
    }
}
