#pragma once

#include <juce_core/juce_core.h>

/** How loading or saving a user preset file ended, and the short line the
    window shows when it failed: "Bass.tmbp is not a Tamborel preset".

    Plain data on juce_core alone, so a host that drives the window can name
    an outcome in the same words. */
struct PresetFileResult
{
    enum class Outcome
    {
        done,
        notAPreset,  // read, but not a parameter document (or not a ".tmbp" file)
        unreadable,  // missing, a folder, or refused by the system
        unwritable   // the save did not reach the disk; `reason` says why
    };

    Outcome outcome = Outcome::done;
    juce::String fileName;
    juce::String reason;

    static PresetFileResult done (const juce::File& file) { return { Outcome::done, file.getFileName(), {} }; }
    static PresetFileResult notAPreset (const juce::File& file) { return { Outcome::notAPreset, file.getFileName(), {} }; }
    static PresetFileResult unreadable (const juce::File& file) { return { Outcome::unreadable, file.getFileName(), {} }; }
    static PresetFileResult unwritable (const juce::File& file, const juce::String& why) { return { Outcome::unwritable, file.getFileName(), why }; }

    bool wasOk() const noexcept { return outcome == Outcome::done; }
    explicit operator bool() const noexcept { return wasOk(); }

    /** Empty when the file was loaded or saved. */
    juce::String message() const
    {
        switch (outcome)
        {
            case Outcome::notAPreset: return fileName + " is not a Tamborel preset";
            case Outcome::unreadable: return fileName + " could not be read";
            case Outcome::unwritable: return fileName + " could not be written: " + reason;
            case Outcome::done: break;
        }
        return {};
    }
};
