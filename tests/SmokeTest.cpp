/*
 * Checks a new processor's parameter count against the shared constant.
 */
#include "support/AudioChecks.h"

TEST (Smoke, ProcessorHasAllParameters)
{
    TamborelAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), tamborel::numParameters);
}
