// A component destroyed while something still holds a raw pointer to it: the sanitizer build
// must report the touch, which it can only do if the component's memory really went back to the
// heap rather than to the pool. Without AddressSanitizer there is nothing to catch it, so the
// test is not built.
#include <gtest/gtest.h>

#include "Fixture.h"

#if defined(__SANITIZE_ADDRESS__)

namespace vt::test {
namespace {

class Odometer : public Component {
public:
    volatile int km = 0;
};

TEST(ComponentPoolDeathTest, ADestroyedComponentTouchedThroughAStalePointerIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        bool wholeObject;
    } cases[] = {{"the component destroyed", false}, {"its object destroyed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(
            {
                EngineFixture f;
                GameObject& bus = f.engine.CreateObject("Bus");
                Odometer* stale = &bus.AddComponent<Odometer>();
                if (c.wholeObject)
                    f.engine.Destroy(bus);
                else
                    f.engine.Destroy(*stale);
                f.host.RunFrames(1);  // freed at the end of the frame
                // Made after it, of the same size: a pool would hand this one the freed slot.
                f.engine.CreateObject("Van").AddComponent<Odometer>();
                stale->km = stale->km + 1;
            },
            "heap-use-after-free");
    }
}

}  // namespace
}  // namespace vt::test

#endif
