#include <gtest/gtest.h>

#include <vector>

#include "common/Fault.h"

namespace tvx {
namespace {

std::vector<bool> Checks(Fault fault, int count)
{
    std::vector<bool> results;
    for (int i = 0; i < count; ++i) results.push_back(FaultInjected(fault));
    return results;
}

TEST(InjectedFault, FailsAfterItsPassesOnceOrAlwaysAndOnlyWhileItLives)
{
    EXPECT_EQ(Checks(Fault::Save, 2), (std::vector<bool>{false, false}));
    {
        const InjectedFault always(Fault::Save, 2);
        EXPECT_EQ(Checks(Fault::Save, 4), (std::vector<bool>{false, false, true, true}));
        EXPECT_EQ(Checks(Fault::Allocation, 1), std::vector<bool>{false}) << "other faults stay off";
    }
    EXPECT_EQ(Checks(Fault::Save, 1), std::vector<bool>{false});
    {
        const InjectedFault once(Fault::Allocation, 1, /*once=*/true);
        EXPECT_EQ(Checks(Fault::Allocation, 4), (std::vector<bool>{false, true, false, false}));
    }
}

}  // namespace
}  // namespace tvx
