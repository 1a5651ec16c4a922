#include "EmbeddedArtwork.h"

#include "TamborelArtwork.h"

namespace EmbeddedArtwork
{
namespace
{
juce::Image decode (const void* data, int size)
{
    // Not through the framework's image cache: its timer would still run when
    // a host closes the plug-in from a thread of its own, where the framework
    // shuts down and destroys a running timer off the message thread. The
    // windows keep the pictures they decoded instead.
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}
} // namespace

juce::Image pageBackground (int page)
{
    using namespace TamborelArtworkData;
    static const struct { const char* data; int size; } pages[] {
        { pageBackground1_png, pageBackground1_pngSize }, { pageBackground2_png, pageBackground2_pngSize },
        { pageBackground3_png, pageBackground3_pngSize }, { pageBackground4_png, pageBackground4_pngSize },
        { pageBackground5_png, pageBackground5_pngSize }, { pageBackground6_png, pageBackground6_pngSize },
        { pageBackground7_png, pageBackground7_pngSize }, { pageBackground8_png, pageBackground8_pngSize },
    };
    const auto& chosen = pages[(page >= 1 && page <= 8) ? page - 1 : 0];
    return decode (chosen.data, chosen.size);
}

juce::Image fxModulePopupBackground()
{
    return decode (TamborelArtworkData::fxModulePopupBackground_png, TamborelArtworkData::fxModulePopupBackground_pngSize);
}

juce::Image aiGenPopupBackground()
{
    return decode (TamborelArtworkData::aiGenPopupBackground_png, TamborelArtworkData::aiGenPopupBackground_pngSize);
}

juce::Typeface::Ptr makeLabelTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (TamborelArtworkData::labelFont_otf, (size_t) TamborelArtworkData::labelFont_otfSize);
}

namespace
{
/** Half the size, each pixel the mean of a 2 x 2 block: a box filter, cheap
    enough to run on every resize even from the full-size artwork. */
juce::Image halved (const juce::Image& source)
{
    const auto width = source.getWidth() / 2, height = source.getHeight() / 2;
    juce::Image result (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const juce::PixelARGB* corners[] {
                reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (2 * x, 2 * y)),
                reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (2 * x + 1, 2 * y)),
                reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (2 * x, 2 * y + 1)),
                reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (2 * x + 1, 2 * y + 1)),
            };
            // Premultiplied values average correctly as they are.
            unsigned a = 2, r = 2, g = 2, b = 2;
            for (const auto* p : corners)
            {
                a += p->getAlpha();
                r += p->getRed();
                g += p->getGreen();
                b += p->getBlue();
            }
            reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y))
                ->setARGB ((juce::uint8) (a / 4), (juce::uint8) (r / 4), (juce::uint8) (g / 4), (juce::uint8) (b / 4));
        }
    }
    return result;
}
} // namespace

juce::Image scaleArtwork (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    auto image = source.convertedToFormat (juce::Image::ARGB);
    while (image.getWidth() >= 2 * width && image.getHeight() >= 2 * height)
        image = halved (image);

    if (image.getWidth() != width || image.getHeight() != height)
        image = image.rescaled (width, height, juce::Graphics::highResamplingQuality);

    return image;
}
} // namespace EmbeddedArtwork
