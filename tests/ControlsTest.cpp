/*
 * Builds a meter and a progress overlay without a window; the meter's scale starts at 1.
 */
#include <gtest/gtest.h>

#include "controls/EditorComponents.h"
#include "controls/ProgressIndicator.h"
#include "controls/RangeKnobSlider.h"
#include "controls/VUMeterLookAndFeel.h"

TEST (Controls, Construct)
{
    VUMeter meter;
    ProgressIndicator overlay;
    EXPECT_EQ (meter.scale, 1.0f);
}
