// Windows: front-to-back order, key-window notifications, buttons and views, events through a
// class that poses as NSWindow, wrappers of Carbon windows; image EXIF data.
#include "AppKitFixture.h"

#include <mac/CFDictionary.h>
#include <mac/CFString.h>
#include <mac/MacWindows.h>

#include <functional>
#include <iterator>

using namespace appkit;
namespace kit = appkit::testing;

namespace {

using WindowTest = AppKitFixture;

// Makes a distinct non-null handle from a small integer. The tests only compare such handles and
// never create a Carbon window behind them.
WindowRef FakeRef(uintptr_t n) { return reinterpret_cast<WindowRef>(n); }

// Joins the titles from front to back, so one string comparison checks both which windows are
// listed and in what order. An empty list gives an empty string.
std::string Order()
{
    std::string all;
    for (auto& w : OrderedWindows())
        all += (all.empty() ? "" : ",") + w->title();
    return all;
}

TEST_F(WindowTest, NewWindowsComeToTheFrontAndKeyWindowsAreHeardOf)
{
    auto a = NSWindow::Make(FakeRef(1), NSTitledWindowMask, "a");
    auto b = NSWindow::Make(FakeRef(2), NSTitledWindowMask, "b");
    auto c = NSWindow::Make(nullptr, NSTitledWindowMask, "c");
    EXPECT_EQ("c,b,a", Order());

    std::vector<NSObject*> heard;
    int observer = 0;
    // The address of the local observer is the key that RemoveObserver takes later. The lambda
    // holds heard by reference, so it must be removed before heard goes out of scope.
    AddObserver(&observer, NSWindowDidBecomeKeyNotification, [&](NSObject* o) { heard.push_back(o); });
    a->makeKeyAndOrderFront();
    EXPECT_EQ("a,c,b", Order());
    // Only the one call since registration is heard, and the notification carries the window
    // itself.
    EXPECT_EQ(std::vector<NSObject*>{a.get()}, heard);

    RemoveObserver(&observer);
    b->makeKeyAndOrderFront();
    EXPECT_EQ("b,a,c", Order());
    EXPECT_EQ(1u, heard.size()) << "a removed observer hears nothing";

    // Closing takes the window out of the list, but the shared pointer a still owns the object, so
    // the next call on it is valid.
    a->close();
    EXPECT_EQ("b,c", Order());
    a->makeKeyAndOrderFront();  // a closed window does not come back
    EXPECT_EQ("b,c", Order());
}

TEST_F(WindowTest, AWindowIsFoundByItsCarbonWindowAsTheWalkFindsIt)
{
    auto a = NSWindow::Make(FakeRef(1), NSTitledWindowMask, "a");
    auto b = NSWindow::Make(FakeRef(2), NSTitledWindowMask, "b");
    auto c = NSWindow::Make(nullptr, NSTitledWindowMask, "c");
    // The twin shares handle 1 with a, so the answer for that handle depends on front-to-back
    // order: twin at first, a once it comes to the front, and null after both are closed.
    auto twin = NSWindow::Make(FakeRef(1), NSTitledWindowMask, "twin");
    // The plain search that WindowWithRef must agree with: the frontmost match wins. The test on
    // ref keeps a null handle from matching c, which has no Carbon window.
    auto walk = [](WindowRef ref) -> NSWindow* {
        for (auto& w : OrderedWindows())
            if (ref && w->windowRef() == ref)
                return w.get();
        return nullptr;
    };
    // The steps build on each other, so their order matters. The empty first step checks the state
    // right after creation.
    const std::function<void()> changes[] = {
        [] {},
        [&] { a->makeKeyAndOrderFront(); },
        [&] { twin->close(); },
        [&] { a->close(); },
        [&] { b->close(); },
        [] { NSWindow::InitWithWindowRef(FakeRef(2)); },  // a wrapper joins no list
    };
    for (size_t step = 0; step < std::size(changes); ++step) {
        changes[step]();
        // Handle 3 belongs to no window and the null handle must find none, so both cover the miss
        // as well as the hit.
        for (WindowRef ref : {FakeRef(1), FakeRef(2), FakeRef(3), WindowRef(nullptr)})
            EXPECT_EQ(walk(ref), WindowWithRef(ref).get()) << "step " << step << ", window " << ref;
    }
}

TEST_F(WindowTest, ButtonsAndViews)
{
    auto w = NSWindow::Make(FakeRef(1), NSTitledWindowMask | NSMiniaturizableWindowMask, "w");
    EXPECT_EQ(NSTitledWindowMask | NSMiniaturizableWindowMask, w->styleMask());
    // All three buttons exist and start enabled, though the mask names only the titled and
    // miniaturizable styles.
    for (int b : {NSWindowCloseButton, NSWindowMiniaturizeButton, NSWindowZoomButton}) {
        ASSERT_NE(nullptr, w->standardWindowButton(b));
        EXPECT_TRUE(w->standardWindowButton(b)->isEnabled());
    }
    // Numbers outside the three known buttons, on either side, answer null.
    EXPECT_EQ(nullptr, w->standardWindowButton(3));
    EXPECT_EQ(nullptr, w->standardWindowButton(-1));
    // The state is kept between lookups and belongs to one button: zoom reads back disabled while
    // close stays enabled.
    w->standardWindowButton(NSWindowZoomButton)->setEnabled(false);
    EXPECT_FALSE(w->standardWindowButton(NSWindowZoomButton)->isEnabled());
    EXPECT_TRUE(w->standardWindowButton(NSWindowCloseButton)->isEnabled());

    EXPECT_TRUE(w->contentView().subviews().empty());
    auto scroll = std::make_shared<NSScrollView>();
    scroll->scrollTo({12, 340});
    w->contentView().addSubview(std::make_shared<NSView>());
    w->contentView().addSubview(scroll);
    // Subviews come back in the order they were added, so index 1 is the scroll view. The list
    // holds base pointers, hence the cast.
    auto* found = dynamic_cast<NSScrollView*>(w->contentView().subviews()[1].get());
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(12, found->documentVisibleRect().origin.x);
    EXPECT_EQ(340, found->documentVisibleRect().origin.y);
}

// Records each event and then passes it to the superclass. Without superSendEvent the window would
// not handle the event, and a right mouse-down would not come round to rightMouseDown.
struct Poser : NSWindowPosingClass {
    std::vector<std::pair<NSWindow*, NSEventType>> seen;
    int rightMouseDowns = 0;
    void sendEvent(NSWindow& self, const NSEvent& event) override
    {
        seen.push_back({&self, event.type});
        self.superSendEvent(event);
    }
    void rightMouseDown(NSWindow& self, const NSEvent& event) override
    {
        ++rightMouseDowns;
        self.superRightMouseDown(event);
    }
};

TEST_F(WindowTest, APosingClassSeesEveryWindowsEvents)
{
    auto w = NSWindow::Make(FakeRef(1), NSTitledWindowMask, "w");
    auto carbon = reinterpret_cast<EventRef>(uintptr_t(0x55));
    // Sent before the class poses, so it reaches the window but is missing from the poser's record
    // of two.
    kit::MouseDown(*w, false, carbon);
    ASSERT_EQ(1u, w->handledEvents().size());
    EXPECT_EQ(carbon, w->handledEvents()[0].eventRef);

    auto poser = std::make_shared<Poser>();
    // Posing covers the window made before this call as well as the one made after it.
    PoseAsNSWindow(poser);
    auto later = NSWindow::Make(FakeRef(2), NSTitledWindowMask, "later");
    kit::MouseDown(*w, true, carbon);
    kit::MouseDown(*later, false, nullptr);
    ASSERT_EQ(2u, poser->seen.size());
    EXPECT_EQ(w.get(), poser->seen[0].first);
    EXPECT_EQ(NSRightMouseDown, poser->seen[0].second);
    EXPECT_EQ(later.get(), poser->seen[1].first);
    EXPECT_EQ(1, poser->rightMouseDowns) << "NSWindow's sendEvent: passes a right mouse-down on";
    EXPECT_EQ(2u, w->handledEvents().size()) << "the superclass still handles the event";
}

TEST_F(WindowTest, AWrapperOfACarbonWindowTakesItsTitleAndJoinsNoList)
{
    Rect bounds{0, 0, 100, 100};
    WindowRef carbon = nullptr;
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &carbon));
    CFStringRef title = CFStringCreateWithCString(nullptr, "Invoices", kCFStringEncodingUTF8);
    SetWindowTitleWithCFString(carbon, title);
    // The test gives up its own reference here, and the title must still read back through the
    // wrapper.
    CFRelease(title);
    auto wrapper = NSWindow::InitWithWindowRef(carbon);
    EXPECT_EQ("Invoices", wrapper->title());
    EXPECT_EQ(carbon, wrapper->windowRef());
    EXPECT_TRUE(OrderedWindows().empty());
    DisposeWindow(carbon);
    EXPECT_EQ("", NSWindow::InitWithWindowRef(nullptr)->title());
}

TEST_F(WindowTest, ImageEXIFProperties)
{
    EXPECT_EQ(nullptr, CopyImageEXIFProperties("/photo.jpg"));
    CFMutableDictionaryRef exif = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(exif, CFSTR("Model"), CFSTR("X100"));
    kit::SetImageEXIFProperties("/photo.jpg", exif);
    // Released before the lookup, so the stored entry has to keep the dictionary alive by itself.
    CFRelease(exif);
    CFDictionaryRef copy = CopyImageEXIFProperties("/photo.jpg");
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, CFDictionaryGetCount(copy));
    // The result of a Copy function belongs to the caller, who must release it.
    CFRelease(copy);
    // A null dictionary removes the entry, so the path answers null again as at the start.
    kit::SetImageEXIFProperties("/photo.jpg", nullptr);
    EXPECT_EQ(nullptr, CopyImageEXIFProperties("/photo.jpg"));
}

}  // namespace
