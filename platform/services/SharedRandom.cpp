// One generator for the whole app, seeded once from the system.
#include "platform/Platform.h"

#include <random>

namespace platform {
namespace {

class SharedRandom final : public engine::Random {
public:
    SharedRandom()
        : m_generator(std::random_device {}())
    {
    }

    int range(int low, int high) override
    {
        if (high <= low)
            return low;
        return std::uniform_int_distribution<int>(low, high - 1)(m_generator);
    }

private:
    std::mt19937 m_generator;
};

}   // namespace

std::unique_ptr<engine::Random> make_random()
{
    return std::make_unique<SharedRandom>();
}

}   // namespace platform
