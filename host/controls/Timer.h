#pragma once

#include "host/core/Component.h"

#include <cstdint>

namespace tarvo {

template<typename T>
class TPropertyList;

// Calls OnTimer every Interval milliseconds while Enabled, from the
// application's event loop, on the backend's monotonic clock (a virtual
// one in the headless backend, which tests advance). A timer that falls
// behind fires once, not once for every interval it missed. Timers do not
// run in a form being designed.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    static void DescribeProperties(TPropertyList<TTimer>& p);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    int Interval() const { return FInterval; }
    // Negative values count as 0, which stops the timer.
    void SetInterval(int value);

    // When the timer is next due, on the backend clock.
    uint64_t Due() const { return FDue; }
    // Called by the application when the timer is due.
    void Fire();

    TNotifyEvent OnTimer;

protected:
    void Loaded() override;

private:
    void Update();

    bool FEnabled { true };
    int FInterval { 1000 };
    bool FRunning { false };
    uint64_t FDue { 0 };
};

} // namespace tarvo
