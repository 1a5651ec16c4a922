#pragma once

// Whether a test program talked to the display, so that a suite that does is
// known to be one (ctest label "window", which scripts/soak-tests.sh runs over
// and over) instead of passing as a quiet one until a loaded machine makes it
// fail by chance.

namespace tamborel::test
{
/** True once anything in this process has opened the framework's connection
    to the X server: a window, a popup, a snapshot or the desktop's displays. */
bool talkedToDisplay();

/** What ctest says of the running suite (TAMBOREL_WINDOW_LABEL, set by
    tests/SuiteTests.cmake): 1 when it is in the label "window", 0 when not,
    -1 when run without ctest. */
int windowLabelOfThisRun();
} // namespace tamborel::test
