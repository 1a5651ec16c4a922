// Draws the editor's artwork: eight page backgrounds and the two popup
// backgrounds, 3200 x 2400 PNG each (four times the 800 x 600 design size),
// with the framework's software renderer, so the output is the same on every
// machine and needs no display.
//
// usage: make_artwork <output-folder> <label-font> <display-font> <caption-font> [--check <folder>]
//
// --check also writes each image at 800 x 600 and 1600 x 1200, and with the
// layout rectangles outlined over it, for looking at the result.

#include "ArtworkStyle.h"
#include "ControlPreview.h"
#include "PageArtwork.h"

#include <algorithm>
#include <functional>
#include <future>
#include <iostream>

namespace
{
using DrawFunction = std::function<void (juce::Graphics&)>;

struct Artwork
{
    juce::String fileName;
    bool transparent;
    DrawFunction draw;
    DrawFunction overlay;
    DrawFunction preview; // stand-ins for the controls over it, when it has any
};

enum class Extras
{
    none,
    layout,
    controls
};

juce::Image render (const Artwork& artwork, Extras extras)
{
    juce::Image image (artwork.transparent ? juce::Image::ARGB : juce::Image::RGB,
                       ArtworkStyle::imageWidth, ArtworkStyle::imageHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) ArtworkStyle::renderScale));
    artwork.draw (g);
    if (extras == Extras::layout)
        artwork.overlay (g);
    if (extras == Extras::controls && artwork.preview)
        artwork.preview (g);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out) && (out.flush(), out.getStatus().wasOk());
}

bool writeCheckImages (const Artwork& artwork, const juce::Image& image, const juce::File& folder)
{
    const auto stem = artwork.fileName.upToLastOccurrenceOf (".", false, false);
    const auto overlaid = render (artwork, Extras::layout);
    bool written = writePng (image.rescaled (800, 600, juce::Graphics::highResamplingQuality), folder.getChildFile (stem + "-800.png"))
                && writePng (image.rescaled (1600, 1200, juce::Graphics::highResamplingQuality), folder.getChildFile (stem + "-1600.png"))
                && writePng (overlaid.rescaled (1600, 1200, juce::Graphics::highResamplingQuality), folder.getChildFile (stem + "-layout.png"));
    if (artwork.preview)
    {
        const auto withControls = render (artwork, Extras::controls);
        written = written
               && writePng (withControls.rescaled (1600, 1200, juce::Graphics::highResamplingQuality), folder.getChildFile (stem + "-controls.png"))
               && writePng (withControls.rescaled (800, 600, juce::Graphics::highResamplingQuality), folder.getChildFile (stem + "-controls-800.png"));
    }
    // The four quarters at full resolution, for the fine detail.
    const int halfWidth = image.getWidth() / 2, halfHeight = image.getHeight() / 2;
    for (int quarter = 0; quarter < 4 && written; ++quarter)
    {
        const juce::Rectangle<int> area ((quarter % 2) * halfWidth, (quarter / 2) * halfHeight, halfWidth, halfHeight);
        written = writePng (image.getClippedImage (area), folder.getChildFile (stem + "-quarter" + juce::String (quarter + 1) + ".png"));
    }
    return written;
}

std::vector<Artwork> allArtwork (const ArtworkFonts& fonts)
{
    std::vector<Artwork> artwork;
    for (int page = 1; page <= 8; ++page)
        artwork.push_back ({ "pageBackground" + juce::String (page) + ".png", false,
                             [&fonts, page] (juce::Graphics& g) { drawPageArtwork (g, fonts, page); }, drawLayoutOverlay,
                             [&fonts] (juce::Graphics& g) { drawControlPreview (g, fonts); } });
    artwork.push_back ({ "fxModulePopupBackground.png", true, [&fonts] (juce::Graphics& g) { drawModulePopupArtwork (g, fonts); },
                         drawModulePopupOverlay, {} });
    artwork.push_back ({ "aiGenPopupBackground.png", true, [&fonts] (juce::Graphics& g) { drawGeneratorPopupArtwork (g, fonts); },
                         drawGeneratorPopupOverlay, {} });
    return artwork;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 5 && ! (argc == 7 && juce::String (argv[5]) == "--check"))
    {
        std::cerr << "usage: " << argv[0] << " <output-folder> <label-font> <display-font> <caption-font> [--check <folder>]\n";
        return 2;
    }

    // Made first and so ended last: the framework's font caches, filled as
    // the artwork is drawn, are let go with it.
    const juce::ScopedJuceInitialiser_GUI framework;

    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    auto resolve = [] (const char* path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); };

    ArtworkFonts fonts;
    if (const auto error = fonts.load (resolve (argv[2]), resolve (argv[3]), resolve (argv[4])); error.isNotEmpty())
    {
        std::cerr << error;
        return 1;
    }

    const juce::File checkFolder = argc == 7 ? resolve (argv[6]) : juce::File();

    for (const auto* folder : { &outputFolder, &checkFolder })
        if (*folder != juce::File() && ! folder->createDirectory())
        {
            std::cerr << "cannot create " << folder->getFullPathName() << "\n";
            return 1;
        }

    // Drawing is quick and shares the typefaces, so it stays on this thread;
    // PNG encoding takes most of the time and runs a few images at once.
    constexpr size_t imagesAtOnce = 4;
    const auto artwork = allArtwork (fonts);
    for (size_t first = 0; first < artwork.size(); first += imagesAtOnce)
    {
        std::vector<std::future<bool>> encodings;
        for (size_t index = first; index < std::min (first + imagesAtOnce, artwork.size()); ++index)
        {
            auto image = render (artwork[index], Extras::none);
            if (checkFolder != juce::File() && ! writeCheckImages (artwork[index], image, checkFolder))
            {
                std::cerr << "cannot write the check images of " << artwork[index].fileName << "\n";
                return 1;
            }
            const auto file = outputFolder.getChildFile (artwork[index].fileName);
            encodings.push_back (std::async (std::launch::async, [image, file] { return writePng (image, file); }));
        }
        for (size_t done = 0; done < encodings.size(); ++done)
            if (! encodings[done].get())
            {
                std::cerr << "cannot write " << artwork[first + done].fileName << "\n";
                return 1;
            }
    }
    return 0;
}
