#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One rule of the keyword table: a value range proposed for one parameter,
    and the chance that the rule takes part in a generation. Values are in the
    parameter's plain units and may lie outside its range: applying them
    clamps and snaps them. */
struct PresetRule
{
    juce::String parameterID;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    float probability = 0.0f;
};

/** One entry of the keyword table: a description containing any of the
    keywords selects the entry, which scores its weight per keyword found. */
struct KeywordPreset
{
    juce::StringArray keywords;
    std::vector<PresetRule> rules;
    float weight = 0.0f;
};
