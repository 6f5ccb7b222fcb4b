// A small image for the loader tests: one C function, one C++ member, one datum.
extern "C" int FixtureAnswer() { return 42; }

namespace Fixture {
struct Counter {
    int Next() const;
};
int Counter::Next() const { return 7; }
}  // namespace Fixture

extern "C" {
int gFixtureDatum = 5;
}
