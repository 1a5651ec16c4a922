#pragma once

// Compiled ahead of the framework's VST3 wrapper (the build's -include): the
// version its factory gives each class, which hosts show as the plug-in's
// version, is the build's own rather than the fixed version every source of
// the plug-in is compiled with. The wrapper only copies the text into the
// class information when a host asks for it, so a name of the string does.
#include "BuildVersion.h"

#undef JucePlugin_VersionString
#define JucePlugin_VersionString tamborelBuildVersion
