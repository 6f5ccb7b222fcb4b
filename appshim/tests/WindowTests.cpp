// The host's AppKit windows: securing their buttons, front windows, titles, scroll positions,
// mouse-downs and key-window activations.
#include <mac/MacWindows.h>

#include "ShimFixture.h"

namespace {

using namespace appkit;
namespace kit = appkit::testing;

// Adds Carbon windows to the shim fixture. The AppKit windows are made over them, so the fixture
// keeps the refs and disposes of them itself.
struct WindowTest : ShimFixture {
    std::vector<WindowRef> carbonWindows;

    // The activation handler goes first so that nothing is reported during the teardown. The
    // Carbon windows go last, after the base class has reset the AppKit model whose windows refer
    // to them.
    void TearDown() override
    {
        UninstallWindowActivationHandler();
        ShimFixture::TearDown();
        for (WindowRef w : carbonWindows)
            DisposeWindow(w);
    }
    // A Carbon window with a title and reference constant, and the AppKit window over it.
    std::shared_ptr<NSWindow> Window(const char* title, unsigned style, uintptr_t refCon = 1)
    {
        Rect bounds{0, 0, 200, 300};
        WindowRef carbon = nullptr;
        EXPECT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &carbon));
        CFStringRef t = CFStringCreateWithCString(nullptr, title, kCFStringEncodingUTF8);
        SetWindowTitleWithCFString(carbon, t);
        CFRelease(t);
        // The front-window query goes by this constant, so a window made with 0 is passed over by
        // it. The default of 1 makes a window count.
        SetWRefCon(carbon, SRefCon(refCon));
        carbonWindows.push_back(carbon);
        return NSWindow::Make(carbon, style, title);
    }
    // In the order close, minimize, zoom.
    static std::vector<bool> Buttons(NSWindow& w)
    {
        return {w.standardWindowButton(0)->isEnabled(), w.standardWindowButton(1)->isEnabled(),
                w.standardWindowButton(2)->isEnabled()};
    }
};

const unsigned kDocumentStyle = NSTitledWindowMask | NSClosableWindowMask | NSMiniaturizableWindowMask;

TEST_F(WindowTest, SecuringDisablesCloseMinimizeAndZoom)
{
    auto a = Window("a", kDocumentStyle);
    auto b = Window("b", kDocumentStyle);
    const std::vector<bool> on{true, true, true}, off{false, false, false};
    // Only "a" is secured, and "b" shows that the other windows keep their buttons.
    SecureCocoaWindow(a->windowRef(), true);
    EXPECT_EQ(off, Buttons(*a));
    EXPECT_EQ(on, Buttons(*b));
    SecureCocoaWindow(a->windowRef(), 2);  // any non-zero byte secures
    EXPECT_EQ(off, Buttons(*a));
    SecureCocoaWindow(a->windowRef(), false);
    EXPECT_EQ(on, Buttons(*a));

    // No window of that ref, or none at all: nothing changes.
    auto appKitOnly = NSWindow::Make(nullptr, kDocumentStyle, "panel");
    // Neither null nor a made-up ref may match. Null is the telling case, because the panel's own
    // ref is null too and its buttons must still stay enabled.
    SecureCocoaWindow(nullptr, true);
    SecureCocoaWindow(reinterpret_cast<WindowRef>(uintptr_t(0x10)), true);
    EXPECT_EQ(on, Buttons(*appKitOnly));
    EXPECT_EQ(on, Buttons(*b));
}

TEST_F(WindowTest, FrontWindows)
{
    EXPECT_EQ(nullptr, GetFrontCocoaWindow());
    EXPECT_EQ(nullptr, GetFrontCollapsableCocoaWindow());
    auto document = Window("document", kDocumentStyle);
    // These two differ in opposite ways: the palette can be minimized but has reference constant
    // 0, while the dialog has a constant but cannot be minimized. Each query must therefore pick a
    // different one.
    auto noRefCon = Window("palette", NSTitledWindowMask | NSMiniaturizableWindowMask, 0);
    auto fixed = Window("dialog", NSTitledWindowMask);
    // In front of all the others and can be minimized, but it has no Carbon window to answer with,
    // so both queries must pass over it.
    NSWindow::Make(nullptr, kDocumentStyle, "AppKit only");
    // Front to back: AppKit only, dialog, palette, document.
    EXPECT_EQ(fixed->windowRef(), GetFrontCocoaWindow()) << "first with a reference constant";
    EXPECT_EQ(noRefCon->windowRef(), GetFrontCollapsableCocoaWindow()) << "first that can be minimized";
    // The document meets both conditions, so once it is in front the two answers agree.
    document->makeKeyAndOrderFront();
    EXPECT_EQ(document->windowRef(), GetFrontCocoaWindow());
    EXPECT_EQ(document->windowRef(), GetFrontCollapsableCocoaWindow());
}

TEST_F(WindowTest, NameOfAWindow)
{
    auto w = Window("Invoices", kDocumentStyle);
    CFStringRef name = nullptr;
    // The name comes back with a reference that the caller releases.
    GetNameFromCocoaWindowByRef(w->windowRef(), &name);
    ASSERT_NE(nullptr, name);
    char buffer[64] = {};
    CFStringGetCString(name, buffer, sizeof buffer, kCFStringEncodingUTF8);
    EXPECT_STREQ("Invoices", buffer);
    CFRelease(name);
    // With nowhere to put the name, the call must just return.
    GetNameFromCocoaWindowByRef(w->windowRef(), nullptr);
}

TEST_F(WindowTest, ScrollPositionOfTheFirstScrollView)
{
    auto w = Window("w", kDocumentStyle);
    auto plain = Window("plain", kDocumentStyle);
    auto first = std::make_shared<NSScrollView>();
    auto second = std::make_shared<NSScrollView>();
    first->scrollTo({30, 400});
    second->scrollTo({1, 1});
    // The plain view comes first, so the search has to look past views that do not scroll. The
    // second scroll view, at 1, 1, would show up in the result if the wrong one were read.
    w->contentView().addSubview(std::make_shared<NSView>());
    w->contentView().addSubview(first);
    w->contentView().addSubview(second);
    // The origin is x, y but the answer is vertical first, so {30, 400} gives 400, 30. Values are
    // held to the 16-bit range instead of wrapping: 99999 becomes 32767 and -1e9 becomes -32768.
    struct Row {
        WindowRef window;
        NSPoint origin;
        SInt16 vertical, horizontal;
    } rows[] = {
        {w->windowRef(), {30, 400}, 400, 30},
        {w->windowRef(), {-5, 99999}, 32767, -5},
        {w->windowRef(), {-1e9, 0}, 0, -32768},
        {plain->windowRef(), {30, 400}, 0, 0},  // no scroll view
        {nullptr, {30, 400}, 0, 0},             // no window
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.origin.x << "," << row.origin.y);
        first->scrollTo(row.origin);
        // Starting from -77 shows that the zeros for a missing scroll view or window are really
        // written.
        SInt16 position[2] = {-77, -77};
        GetCocoaWindowScrollPosition(row.window, position);
        EXPECT_EQ(row.vertical, position[0]);
        EXPECT_EQ(row.horizontal, position[1]);
    }
    GetCocoaWindowScrollPosition(w->windowRef(), nullptr);
}

struct MouseLog {
    std::vector<EventRef> events;
    std::vector<void*> data;
};
MouseLog gMouse;
void RecordMouse(EventRef event, void* data)
{
    gMouse.events.push_back(event);
    gMouse.data.push_back(data);
}

TEST_F(WindowTest, MouseDownsOfEveryWindowReachTheCallbackFirst)
{
    gMouse = {};
    // One window is made before the callback is registered and one after, since both must report.
    auto before = Window("before", kDocumentStyle);
    int userData = 0;
    SubclassCocoaWindows(RecordMouse, &userData);
    auto after = Window("after", kDocumentStyle);
    // Made-up addresses that serve only as identities: the test compares them and does not look
    // inside.
    auto left = reinterpret_cast<EventRef>(uintptr_t(0x100));
    auto right = reinterpret_cast<EventRef>(uintptr_t(0x200));
    kit::MouseDown(*before, false, left);
    kit::MouseDown(*after, true, right);
    // Key presses and mouse-ups do not go to the callback but still reach the window, so "after"
    // has handled three events: the right mouse-down and these two.
    after->sendEvent(NSEvent{NSKeyDown, nullptr});
    after->sendEvent(NSEvent{NSLeftMouseUp, nullptr});
    EXPECT_EQ((std::vector<EventRef>{left, right}), gMouse.events);
    EXPECT_EQ((std::vector<void*>{&userData, &userData}), gMouse.data);
    EXPECT_EQ(1u, before->handledEvents().size()) << "the window still handles the event";
    EXPECT_EQ(3u, after->handledEvents().size());

    // Calling the handler directly reports the event once more, making three in all. The null
    // event adds nothing.
    NSEvent direct{NSLeftMouseDown, left};
    CallCocoaMouseEventHandlerProcPtr(&direct);
    CallCocoaMouseEventHandlerProcPtr(nullptr);
    EXPECT_EQ(3u, gMouse.events.size());
}

std::vector<WindowRef> gActivated;
void RecordActivation(WindowRef w) { gActivated.push_back(w); }
// Records null, so if the second installation replaced or joined the first, the list compared
// below would contain it.
void OtherActivation(WindowRef) { gActivated.push_back(nullptr); }

TEST_F(WindowTest, KeyWindowActivations)
{
    gActivated.clear();
    auto a = Window("a", kDocumentStyle);
    auto b = Window("b", kDocumentStyle);
    InstallWindowActivationHandler(RecordActivation);
    InstallWindowActivationHandler(OtherActivation);  // later calls do nothing
    a->makeKeyAndOrderFront();
    b->makeKeyAndOrderFront();
    UninstallWindowActivationHandler();
    // Comes after the handler is removed, so "a" must appear just once in the list.
    a->makeKeyAndOrderFront();
    EXPECT_EQ((std::vector<WindowRef>{a->windowRef(), b->windowRef()}), gActivated);
    // Removing a handler that is already gone must do nothing; TearDown relies on that as well.
    UninstallWindowActivationHandler();
}

}  // namespace
