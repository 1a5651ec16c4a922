#include "ModulePopupShot.h"

#include "EditorInput.h"

namespace tamborel::render
{
std::optional<int> parseModuleIndex (const juce::String& text, juce::String& error)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 2 || trimmed.getIntValue() >= numModules)
    {
        error = "--module needs a whole number from 0 to 23, not \"" + text + "\"";
        return std::nullopt;
    }
    return trimmed.getIntValue();
}

bool clickModuleGear (juce::AudioProcessorEditor& editor, int module, juce::String& error)
{
    // The popup builds its rows and draws over the window; the picture is
    // taken once it settles.
    const auto gear = centreOf (EditorLayout::gearButtons[(size_t) (module % modulesPerPage)], editor);
    return clickAndSeeChange (editor, gear, "module " + juce::String (module) + "'s gear", error);
}
} // namespace tamborel::render
