#include "EmbeddedArtwork.h"

#if __has_include("TamborelArtwork.h")
 #include "TamborelArtwork.h"
 #define TAMBOREL_HAS_ARTWORK 1
#else
 #define TAMBOREL_HAS_ARTWORK 0
#endif

namespace EmbeddedArtwork
{
namespace
{
juce::Image decode (const void* data, int size)
{
    // The image cache keeps a decoded page while it is in use, so switching
    // back and forth between pages does not decode the PNG again.
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace

juce::Image pageBackground (int page)
{
#if TAMBOREL_HAS_ARTWORK
    using namespace TamborelArtworkData;
    static const struct { const char* data; int size; } pages[] {
        { pageBackground1_png, pageBackground1_pngSize }, { pageBackground2_png, pageBackground2_pngSize },
        { pageBackground3_png, pageBackground3_pngSize }, { pageBackground4_png, pageBackground4_pngSize },
        { pageBackground5_png, pageBackground5_pngSize }, { pageBackground6_png, pageBackground6_pngSize },
        { pageBackground7_png, pageBackground7_pngSize }, { pageBackground8_png, pageBackground8_pngSize },
    };
    const auto& chosen = pages[(page >= 1 && page <= 8) ? page - 1 : 0];
    return decode (chosen.data, chosen.size);
#else
    juce::ignoreUnused (page);
    return {};
#endif
}

juce::Image fxModulePopupBackground()
{
#if TAMBOREL_HAS_ARTWORK
    return decode (TamborelArtworkData::fxModulePopupBackground_png, TamborelArtworkData::fxModulePopupBackground_pngSize);
#else
    return {};
#endif
}

juce::Image aiGenPopupBackground()
{
#if TAMBOREL_HAS_ARTWORK
    return decode (TamborelArtworkData::aiGenPopupBackground_png, TamborelArtworkData::aiGenPopupBackground_pngSize);
#else
    return {};
#endif
}

juce::Typeface::Ptr makeLabelTypeface()
{
#if TAMBOREL_HAS_ARTWORK
    return juce::Typeface::createSystemTypefaceFor (TamborelArtworkData::labelFont_otf, (size_t) TamborelArtworkData::labelFont_otfSize);
#else
    return {};
#endif
}

juce::Image scaleArtwork (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    auto image = source;
    while (image.getWidth() >= 2 * width && image.getHeight() >= 2 * height)
        image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);

    if (image.getWidth() != width || image.getHeight() != height)
        image = image.rescaled (width, height, juce::Graphics::highResamplingQuality);

    return image;
}

juce::Image fitArtwork (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    const auto area = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                          .appliedTo (source.getBounds().toFloat(), juce::Rectangle<float> ((float) width, (float) height))
                          .toNearestInt();
    juce::Image canvas (juce::Image::ARGB, width, height, true);
    juce::Graphics g (canvas);
    g.drawImageAt (scaleArtwork (source, area.getWidth(), area.getHeight()), area.getX(), area.getY());
    return canvas;
}
} // namespace EmbeddedArtwork
