// The one place where tests make the system's own failure paths happen:
// a full disk, memory that cannot be had. Production code asks
// FaultInjected at each point that can fail this way; nothing is injected
// unless a test holds an InjectedFault.
#pragma once

namespace tvx {

enum class Fault {
    Save,         // the final flush of an atomic save fails (disk full)
    Allocation,   // a TryResize finds no memory
    EngineGrids,  // the update's working grids cannot be obtained
    WorkBuffers,  // the main window's work buffers cannot be obtained
    // The disk fills up under a file written where it stands: space asked
    // for ahead cannot be had, and a write stops halfway with ENOSPC.
    DiskFullInPlace,
};

// True when `fault` is to happen at this point. Cheap when none is set.
bool FaultInjected(Fault fault);

// Injects `fault` while it lives: the first `passesFirst` checks pass, then
// every check fails, or only the next one when `once`.
class InjectedFault {
public:
    explicit InjectedFault(Fault fault, int passesFirst = 0, bool once = false);
    ~InjectedFault();
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;

private:
    Fault fault_;
};

}  // namespace tvx
