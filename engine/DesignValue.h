// A controller's value setting read from its design: included by the
// controllers whose settings are records of their own (with a from_json).
#pragma once

#include "engine/Design.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>
#include <type_traits>

namespace engine {

template<class V> void read_value(const nlohmann::json& j, V& out)
{
    // A number beyond V would be an undefined conversion.
    if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>)
        if (j.is_number() && !(j.get<double>() >= double(std::numeric_limits<V>::lowest()) && j.get<double>() <= double(std::numeric_limits<V>::max())))
            throw std::range_error("number out of range");
    out = j.get<V>();
}

}   // namespace engine
