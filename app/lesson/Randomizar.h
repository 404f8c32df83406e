// In-place shuffles for the activity screens: lists of numbers and texts,
// and the places of screen objects among themselves.
//
// Every shuffle is the forward Fisher-Yates on the platform's shared
// generator: for i from 0 to n-1, j is drawn from [i, n) and the elements at
// i and j change places. Every order is equally likely and exactly n draws
// are made, so a one-element list still costs one draw.
#pragma once

#include "engine/Node.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace app {

class Randomizar {
public:
    static void randomizaNumeroList(std::vector<int32_t>& lista);
    static void randomizaNumero(std::span<int32_t> array);
    static void randomizaTexto(std::span<std::string> array);

    // Each object takes the former world position of one object of the
    // sequence (possibly its own), each position used once.
    static void randomizaGO(std::span<engine::NodeRef> array);
    static void randomizaList(std::vector<engine::NodeRef>& lista);
    // As randomizaList, for the horizontal coordinate only: every object
    // keeps its own y.
    static void randomizaListGoSoX(std::vector<engine::NodeRef>& lista);

private:
    static int sorteia(int low, int high);
};

}   // namespace app
