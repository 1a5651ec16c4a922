#pragma once

// Where the main window's fixed elements sit, in the 800 x 600 design space
// the window scales and centres. The editor places its controls from this
// table and the artwork generator draws the matching discs, tracks and icons
// under the same rectangles, so the two can never drift apart.
namespace EditorLayout
{
struct DesignRect
{
    float x, y, width, height;

    constexpr float centreX() const { return x + width * 0.5f; }
    constexpr float centreY() const { return y + height * 0.5f; }
    constexpr float right() const { return x + width; }
    constexpr float bottom() const { return y + height; }
};

constexpr float designWidth = 800.0f;
constexpr float designHeight = 600.0f;

// Preset bar.
constexpr DesignRect burgerMenuButton { 250.0f, 7.0f, 25.0f, 25.0f };
constexpr DesignRect presetSaveButton { 275.0f, 7.0f, 25.0f, 25.0f };
constexpr DesignRect presetComboBox { 300.0f, 7.0f, 200.0f, 25.0f };
constexpr DesignRect prevPresetButton { 500.0f, 7.0f, 25.0f, 25.0f };
constexpr DesignRect nextPresetButton { 525.0f, 7.0f, 25.0f, 25.0f };

// Centre panel: the two time settings, their sync switches, the generator and
// freeze buttons.
constexpr DesignRect aiGenButton { 338.8f, 326.8f, 44.3f, 47.4f };
constexpr DesignRect freezeButton { 416.85f, 326.8f, 44.3f, 47.4f };
// The round disc of each of those two buttons: centred across the button,
// its centre this far below the button's top edge, the caption beneath.
constexpr float roundButtonDiscDrop = 16.5f;
constexpr float roundButtonDiscDiameter = 30.0f;
constexpr DesignRect stutterTimeKnob { 147.3f, 129.45f, 147.9f, 147.9f };
constexpr DesignRect refreshTimeKnob { 508.7f, 129.45f, 147.9f, 147.9f };
constexpr DesignRect stutterTimeLabel { 156.85f, 193.6f, 128.8f, 19.6f };
constexpr DesignRect refreshTimeLabel { 518.25f, 193.6f, 128.8f, 19.6f };
constexpr DesignRect stutterSyncButton { 177.3f, 336.0f, 86.2f, 18.0f };
constexpr DesignRect refreshSyncButton { 538.7f, 336.0f, 86.2f, 18.0f };

// Progress bars: full width at progress 1.
constexpr DesignRect stutterProgressBar { 152.7f, 372.25f, 137.2f, 5.85f };
constexpr DesignRect refreshProgressBar { 514.05f, 372.25f, 137.2f, 5.85f };

// Level meters: the left meter of each pair; the right one follows after a
// 2-unit gap.
constexpr DesignRect inputMeterLeft { 43.05f, 117.35f, 10.15f, 209.85f };
constexpr DesignRect outputMeterLeft { 734.65f, 117.35f, 10.15f, 209.85f };
constexpr float meterGap = 2.0f;

// Module row.
constexpr DesignRect prevPageButton { 25.0f, 465.35f, 30.0f, 30.0f };
constexpr DesignRect nextPageButton { 745.0f, 465.35f, 30.0f, 30.0f };

constexpr DesignRect gearButtons[3] { { 79.5f, 434.2f, 14.0f, 14.0f },
                                      { 311.4f, 434.2f, 14.0f, 14.0f },
                                      { 543.3f, 433.45f, 14.0f, 14.0f } };

constexpr DesignRect moduleMainKnobs[3] { { 110.2f, 465.2f, 42.2f, 42.2f },
                                          { 342.45f, 465.2f, 42.2f, 42.2f },
                                          { 574.65f, 465.2f, 42.2f, 42.2f } };

constexpr DesignRect moduleMixKnobs[3] { { 183.15f, 465.2f, 42.2f, 42.2f },
                                         { 415.4f, 465.2f, 42.2f, 42.2f },
                                         { 647.6f, 465.2f, 42.2f, 42.2f } };

// Bottom bar.
constexpr DesignRect inputSlider { 103.05f, 564.8f, 129.4f, 8.45f };
constexpr DesignRect mixSlider { 335.3f, 564.8f, 129.4f, 8.45f };
constexpr DesignRect outputSlider { 567.5f, 564.8f, 129.4f, 8.45f };
} // namespace EditorLayout
