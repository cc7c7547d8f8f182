#include "host/controls/Timer.h"

#include "host/controls/Application.h"
#include "host/platform/Backend.h"
#include "host/streaming/TypInfo.h"

#include <algorithm>

namespace tarvo {

TTimer::TTimer(TComponent* owner)
    : TComponent(owner)
{
    Update();
}

TTimer::~TTimer()
{
    Destroying();
    if (FRunning)
        Application().RemoveTimer(this);
}

void TTimer::DescribeProperties(TPropertyList<TTimer>& p)
{
    p.Inherit<TComponent>();
    p.Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled, true);
    p.Int("Interval", &TTimer::Interval, &TTimer::SetInterval, 1000);
}

void TTimer::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    Update();
}

void TTimer::SetInterval(int value)
{
    value = std::max(value, 0);
    if (value == FInterval)
        return;
    FInterval = value;
    Update();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    Update();
}

// Starts or stops the timer as its settings say; a start (and a change of
// the interval) counts the interval from now.
void TTimer::Update()
{
    bool run = FEnabled && FInterval > 0 && !ComponentState().Contains(csDesigning)
        && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying);
    if (run) {
        FDue = Application().Backend().Now() + static_cast<uint64_t>(FInterval);
        if (!FRunning)
            Application().AddTimer(this);
    } else if (FRunning) {
        Application().RemoveTimer(this);
    }
    FRunning = run;
}

void TTimer::Fire()
{
    FDue = Application().Backend().Now() + static_cast<uint64_t>(FInterval);
    // A copy runs, so that the handler may delete its own timer.
    if (TNotifyEvent handler = OnTimer; handler && !ComponentState().Contains(csDesigning))
        handler(this);
}

} // namespace tarvo
