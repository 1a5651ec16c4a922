// Reaches the framework's own display connection, so compiled with the X
// headers and without the tests' precompiled headers (which leave them out).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "DisplayUse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cstring>

namespace tamborel::test
{
bool talkedToDisplay()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && windowSystem->getDisplay() != nullptr;
   #else
    return juce::ComponentPeer::getNumPeers() > 0;
   #endif
}

int windowLabelOfThisRun()
{
    const auto* label = std::getenv ("TAMBOREL_WINDOW_LABEL");
    if (label == nullptr || *label == '\0')
        return -1;
    return std::strcmp (label, "0") == 0 ? 0 : 1;
}
} // namespace tamborel::test
