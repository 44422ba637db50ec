#include "tests/support/GlTest.h"
#include "tests/support/Recorders.h"

// Last, for the names that Xlib defines.
#include "engine/host/XErrors.h"

namespace {

// An error that does not say that the window is gone is said once for each kind, and the game plays on.
TEST(XErrorsTest, OnlyTheLossOfTheWindowEndsTheGameAndEachOtherKindOfErrorIsSaidOnce) {
    LogRecorder log;
    const TestWindow test;
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &system));
    Display* display = system.info.x11.display;
    const ::Window window = system.info.x11.window;
    SDL_HideWindow(SDL_GL_GetCurrentWindow());
    for (int time = 0; time < 3; ++time) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);     // it is not on show
        XSetInputFocus(display, 0x1fffffff, RevertToParent, CurrentTime); // no one's
        XSync(display, False);
    }
    EXPECT_FALSE(engine::windowLost());
    EXPECT_THAT(log.takeErrors(),
                testing::ElementsAre(testing::HasSubstr("BadMatch"), testing::HasSubstr("BadWindow")));
    XDestroyWindow(display, window); // as another client would
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(engine::windowLost());
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
}

} // namespace
