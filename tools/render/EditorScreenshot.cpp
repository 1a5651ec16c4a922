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
    const auto window = windowOf (*editor);

    // The framework's LV2 hosting sizes the window it embeds the plug-in's
    // window in only when the editor's size changes, and can miss the first
    // size, leaving the plug-in clipped to one pixel. A resize, as a user
    // dragging the window corner makes, sets it right. Each size is waited
    // for where the plug-in's own window shows it (the editor may keep a
    // size the plug-in allows instead of the one asked for).
    const auto wanted = size.value_or (juce::Point<int> (editor->getWidth(), editor->getHeight()));
    const auto plugInShowsEditorSize = [&] { return x11::innermostSize (window) == x11::Size { editor->getWidth(), editor->getHeight() }; };
    editor->setSize (wanted.x + 1, wanted.y + 1);
    runMessageLoopUntil (plugInShowsEditorSize);
    editor->setSize (wanted.x, wanted.y);
    const auto sized = runMessageLoopUntil (plugInShowsEditorSize);
    if (editor->getWidth() != wanted.x || editor->getHeight() != wanted.y)
    {
        error = "the editor kept " + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight())
                + " instead of " + juce::String (wanted.x) + " x " + juce::String (wanted.y);
        return false;
    }
    if (! sized)
    {
        const auto shown = x11::innermostSize (window);
        error = "the plug-in's window showed " + juce::String (shown.width) + " x " + juce::String (shown.height) + " instead of "
                + juce::String (wanted.x) + " x " + juce::String (wanted.y);
        return false;
    }

    // Nothing is done in the window before it has drawn its first frames.
    x11::parkPointer();
    settledPicture (window);
    if (beforePicture && ! beforePicture (*editor, error))
        return false;
    // The framework's drawing of a shape depends a little on the area being
    // redrawn, so pixels a small redraw left could differ from one run to the
    // next: the picture is of the window redrawn whole. It is taken as soon as
    // the window settles, so a message the editor shows for a moment is in it.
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
