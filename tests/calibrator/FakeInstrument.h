// An in-process colorimeter for Mirelta's window tests: answers on one
// port, reports a press at every poll while `pressed`, hands out the queued
// readings and records every driver call as "name args".
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace tvx::test {

struct FakeInstrument {
    int answerPort = 1;  // 0: no port answers
    bool pressed = true;
    int measureResult = 0;                    // CSDLMeasure's result; nonzero fails
    std::deque<std::vector<float>> readings;  // one per successful measurement; none left: zeros
    std::vector<std::string> calls;

    std::vector<int> InitPorts() const;        // ports CSDLInit was asked for, in order
    int Count(const std::string& call) const;  // calls that start with `call`
};

// Installs a fresh fake as the instrument layer's driver and returns it;
// it stays valid until the next call.
FakeInstrument& InstallFakeInstrument();

}  // namespace tvx::test
