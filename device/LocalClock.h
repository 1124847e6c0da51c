#pragma once
// The PC's local wall-clock time, injected so that tests can fix the instant.

namespace bresk {

// A local date and time with whole seconds; month 1..12, day 1..31.
struct LocalDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalDateTime now() const = 0;
};

}  // namespace bresk
