#pragma once

#include <juce_core/juce_core.h>

// The manual for musicians travels inside every build of the plug-in: the
// build copies its HTML page, and a small page that forwards to its section on
// reporting a problem, into each format's bundle, and the window's "Manual"
// and "Help" open them from there, so they work without a network or a web
// site. Header only and framework-core only, so the host tests can look
// for the page in the built bundles exactly as the loaded plug-in does.
namespace tamborel::manual
{
inline constexpr const char* fileName = "Tamborel-Manual.html";

// The id of the manual's section on reporting a problem, which "Help" opens.
inline constexpr const char* gettingHelpAnchor = "getting-help";

// The page beside the manual that forwards to that section. "Help" opens it
// by its plain path: xdg-open, outside the desktops that hand an address to
// their own opener, gives the browser a local file without its #section, so
// an address that names the section would open the manual at its top.
inline constexpr const char* helpPageName = "Tamborel-Help.html";

/** The manual shipped with a loaded plug-in binary: beside it (an LV2 bundle,
    the Standalone) or in the Resources folder beside the binary's own folder
    (a VST3's Contents/<architecture>/, a macOS Contents/MacOS/). Returns a
    file that does not exist when neither place holds it. */
inline juce::File findShipped (const juce::File& loadedBinary)
{
    const auto folder = loadedBinary.getParentDirectory();
    for (const auto& candidate : { folder.getChildFile (fileName), folder.getSiblingFile ("Resources").getChildFile (fileName) })
        if (candidate.existsAsFile())
            return candidate;
    return {};
}

/** What "Manual" and "Help" open; an empty address leaves its item disabled. */
struct Pages
{
    juce::String manual, help;
};

/** An address set when the plug-in was built wins; otherwise the shipped
    manual opens, and "Help" the page beside it that forwards to its section on
    reporting a problem (the section's address itself where that page is
    missing). */
inline Pages pagesFor (const juce::File& loadedBinary, const juce::String& builtManualAddress, const juce::String& builtHelpAddress)
{
    Pages pages { builtManualAddress, builtHelpAddress };
    if (const auto shipped = findShipped (loadedBinary); shipped.existsAsFile())
    {
        const juce::URL page (shipped);
        if (pages.manual.isEmpty())
            pages.manual = page.toString (true);
        if (pages.help.isEmpty())
        {
            const auto forwarding = shipped.getSiblingFile (helpPageName);
            pages.help = forwarding.existsAsFile() ? juce::URL (forwarding).toString (false)
                                                   : page.withAnchor (gettingHelpAnchor).toString (true);
        }
    }
    return pages;
}
} // namespace tamborel::manual
