#include "EditorScreenshot.h"

#include "EditorInput.h"
#include "WindowCapture.h"

namespace tamborel::render
{
namespace
{
juce::Image toImage (const x11::Picture& picture)
{
    juce::Image image (juce::Image::RGB, picture.width, picture.height, false);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.setPixelAt (x, y, juce::Colour (picture.argb[(size_t) y * (size_t) picture.width + (size_t) x]));
    return image;
}

bool hasContent (const x11::Picture& picture)
{
    for (auto pixel : picture.argb)
        if (pixel != picture.argb.front())
            return true;
    return false;
}

/** A second in which the window maps and the plug-in draws its first frames
    (it draws on its own timers and threads, and a window being exposed fills
    in parts), before anything is done in it. */
constexpr int firstFramesMs = 1000;

/** The picture once two captures a moment apart agree. Taken soon after
    the last gesture, so a message the editor shows for a moment is in it. */
x11::Picture settledPicture (unsigned long window)
{
    x11::Picture previous;
    for (int attempt = 0; attempt < 40; ++attempt)
    {
        runMessageLoop (150);
        auto picture = x11::captureWindow (window);
        if (! picture.empty() && hasContent (picture) && picture.argb == previous.argb)
            return picture;
        previous = std::move (picture);
    }
    return previous;
}
} // namespace

bool writeEditorScreenshot (PluginSession& session, std::optional<juce::Point<int>> size, const juce::File& png, juce::String& error,
                            const EditorAction& beforePicture)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (session.getInstance().createEditorIfNeeded());
    if (editor == nullptr)
    {
        error = "the plug-in has no editor";
        return false;
    }

    editor->setName ("tamborel-render editor");
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    runMessageLoop (300);

    // The framework's LV2 hosting sizes the window it embeds the plug-in's
    // window in only when the editor's size changes, and can miss the first
    // size, leaving the plug-in clipped to one pixel. A resize, as a user
    // dragging the window corner makes, sets it right.
    const auto wanted = size.value_or (juce::Point<int> (editor->getWidth(), editor->getHeight()));
    editor->setSize (wanted.x + 1, wanted.y + 1);
    runMessageLoop (200);
    editor->setSize (wanted.x, wanted.y);
    runMessageLoop (300);
    if (editor->getWidth() != wanted.x || editor->getHeight() != wanted.y)
    {
        error = "the editor kept " + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight())
                + " instead of " + juce::String (wanted.x) + " x " + juce::String (wanted.y);
        return false;
    }

    x11::parkPointer();
    runMessageLoop (firstFramesMs);
    if (beforePicture && ! beforePicture (*editor, error))
        return false;
    const auto window = windowOf (*editor);
    // The framework's drawing of a shape depends a little on the area being
    // redrawn, so pixels a small redraw left could differ from one run to the
    // next: the picture is of the window redrawn whole.
    x11::redrawWhole (window);
    const auto picture = settledPicture (window);
    editor.reset();

    if (picture.empty() || ! hasContent (picture))
    {
        error = "the editor's window showed nothing";
        return false;
    }

    juce::MemoryOutputStream encoded;
    if (! juce::PNGImageFormat().writeImageToStream (toImage (picture), encoded))
    {
        error = "could not encode the picture";
        return false;
    }
    return writeFileSafely (png, encoded.getMemoryBlock(), error);
}
} // namespace tamborel::render
