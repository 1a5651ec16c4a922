#pragma once

// The version of this build: the project's version, and the commit it was
// built from when built from a git clone (cmake/TamborelVersion.cmake). It is
// defined in a source the build writes, and linked only where it is shown,
// so a new commit recompiles that one source and relinks those binaries.
extern "C" const char tamborelBuildVersion[];
