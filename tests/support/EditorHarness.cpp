#include "EditorHarness.h"

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tamborel::test
{
namespace
{
/** A private Xvfb that lives as long as the test process. */
class PrivateXServer
{
public:
    PrivateXServer()
    {
        int displayPipe[2];
        if (pipe (displayPipe) != 0)
            return;

        const auto fdText = std::to_string (displayPipe[1]);
        const char* arguments[] = { "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1920x1280x24",
                                    "-nolisten", "tcp", "-noreset", nullptr };
        if (posix_spawnp (&serverPid, "Xvfb", nullptr, nullptr, const_cast<char**> (arguments), environ) != 0)
            serverPid = -1;
        close (displayPipe[1]);

        // Xvfb writes the display number it chose once it accepts clients.
        std::string number;
        char c = 0;
        while (serverPid > 0 && read (displayPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close (displayPipe[0]);

        if (! number.empty())
            setenv ("DISPLAY", (":" + number).c_str(), 1);
    }

    ~PrivateXServer()
    {
        if (serverPid > 0)
        {
            kill (serverPid, SIGTERM);
            waitpid (serverPid, nullptr, 0);
        }
    }

private:
    pid_t serverPid = -1;
};
} // namespace

/** A bare X server without a window manager has never heard of the window
    manager's atoms, and the framework's window code looks them up with
    "only if it exists", then passes the resulting None to the server, which
    fails the whole process. Interning them up front, on a connection held
    open so the server does not reset and forget them, lets a window open on
    any server. libX11 is loaded the way the framework loads it. */
void internWindowManagerAtoms()
{
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);

    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return;
    const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return;

    static void* const connection = openDisplay (nullptr);
    if (connection == nullptr)
        return;

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE_SKIP_TASKBAR", "_MOTIF_WM_HINTS" })
        internAtom (connection, name, 0);
}

void ensureDisplay()
{
    static const bool ready = []
    {
        const auto* display = std::getenv ("DISPLAY");
        if (display == nullptr || *display == 0)
            static PrivateXServer server;
        internWindowManagerAtoms();
        return true;
    }();
    juce::ignoreUnused (ready);
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

OpenEditor::OpenEditor (TamborelAudioProcessor& p, int width, int height) : processor (p)
{
    ensureDisplay();
    editor.reset (dynamic_cast<TamborelAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    editor->setSize (width, height);
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    pumpMessages (30);
}

OpenEditor::~OpenEditor()
{
    // The editor tells the processor itself that it is going.
    editor.reset();
}

namespace
{
void sendMouse (juce::Component& window, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    auto* peer = window.getPeer();
    jassert (peer != nullptr);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

juce::Component& topLevelOf (juce::Component& component)
{
    return *component.getTopLevelComponent();
}
} // namespace

void moveMouseTo (juce::Component& target)
{
    auto& window = topLevelOf (target);
    const auto centre = window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    sendMouse (window, centre, juce::ModifierKeys::noModifiers);
    pumpMessages (5);
}

void clickAt (juce::Component& window, juce::Point<int> positionInWindow)
{
    const auto position = positionInWindow.toFloat();
    sendMouse (window, position, juce::ModifierKeys::noModifiers);
    sendMouse (window, position, juce::ModifierKeys::leftButtonModifier);
    sendMouse (window, position, juce::ModifierKeys::noModifiers);
    pumpMessages (5);
}

void clickOn (juce::Component& target)
{
    auto& window = topLevelOf (target);
    clickAt (window, window.getLocalPoint (&target, target.getLocalBounds().getCentre()));
}

juce::Image snapshotOf (juce::Component& window)
{
    return window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
}

float brightnessAt (const juce::Image& image, juce::Point<int> position)
{
    return image.getPixelAt (position.x, position.y).getPerceivedBrightness();
}

float darkShare (const juce::Image& image, juce::Rectangle<int> area)
{
    int dark = 0, total = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x, ++total)
            if (image.getPixelAt (x, y).getPerceivedBrightness() < 0.35f)
                ++dark;
    return total > 0 ? (float) dark / (float) total : 0.0f;
}

std::vector<float> allParameterValues (TamborelAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values.push_back (ranged->convertFrom0to1 (ranged->getValue()));
    return values;
}

void setPlainValue (TamborelAudioProcessor& processor, const juce::String& id, float plainValue)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}
} // namespace tamborel::test
