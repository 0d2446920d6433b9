#include "common/Fault.h"

#include <atomic>
#include <mutex>

namespace tvx {

namespace {

constexpr int kFaultCount = 5;
constexpr int kOff = -1;

struct FaultState {
    std::atomic<int> passesLeft{kOff};
    bool once = false;
};

FaultState faults[kFaultCount];
// Saves run on worker threads too; the countdown must not be raced.
std::mutex faultMutex;

FaultState& StateOf(Fault fault) { return faults[static_cast<int>(fault)]; }

}  // namespace

bool FaultInjected(Fault fault)
{
    FaultState& state = StateOf(fault);
    if (state.passesLeft.load(std::memory_order_relaxed) == kOff) return false;
    std::lock_guard<std::mutex> lock(faultMutex);
    const int left = state.passesLeft.load();
    if (left == kOff) return false;
    if (left > 0) {
        state.passesLeft = left - 1;
        return false;
    }
    if (state.once) state.passesLeft = kOff;
    return true;
}

InjectedFault::InjectedFault(Fault fault, int passesFirst, bool once) : fault_(fault)
{
    std::lock_guard<std::mutex> lock(faultMutex);
    FaultState& state = StateOf(fault);
    state.once = once;
    state.passesLeft = passesFirst < 0 ? 0 : passesFirst;
}

InjectedFault::~InjectedFault()
{
    std::lock_guard<std::mutex> lock(faultMutex);
    StateOf(fault_).passesLeft = kOff;
}

}  // namespace tvx
