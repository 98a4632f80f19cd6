/*
 * Registers a gtest global environment that makes one LocalBroker before the first test and
 * deletes it after the last, which sharedBroker then returns.
 */
#include "local_broker.h"

namespace {

LocalBroker *g_broker = nullptr;

class BrokerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { g_broker = new LocalBroker; }
    void TearDown() override
    {
        delete g_broker;
        g_broker = nullptr;
    }
};

[[maybe_unused]] const auto *const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new BrokerEnvironment);

} // namespace

const LocalBroker &sharedBroker()
{
    // Valid only between the environment's SetUp and TearDown, while g_broker is set.
    return *g_broker;
}
