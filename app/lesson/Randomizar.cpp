/*
 * Shuffles numbers and texts in place, and moves screen objects among the places they already
 * hold. All of it goes through embaralha, which draws from sorteia. For objects it is a list of
 * indices that is shuffled: positions are recorded first, then handed out by index, so the
 * reference lists keep their order.
 */
#include "app/lesson/Randomizar.h"

#include "engine/Engine.h"

#include <random>
#include <utility>

namespace app {

namespace {

// With [10, 20, 30] and draws 2, 1, 2, the first pass swaps the ends to give [30, 20, 10] and the
// other two change nothing.
template<class T> void embaralha(std::span<T> v, int (*sorteia)(int, int))
{
    int n = static_cast<int>(v.size());
    for (int i = 0; i < n; ++i) {
        int j = sorteia(i, n);
        if (j != i)
            std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(j)]);
    }
}

// The objects still alive, with their positions taken after a fresh layout
// (objects made this frame have no world rect yet).
std::vector<engine::Node*> vivos(std::span<engine::NodeRef> refs)
{
    if (auto* e = engine::Engine::current_or_null())
        e->layout();
    // Empty references are left out, so the results can be shorter than the input and their
    // indices don't match it.
    std::vector<engine::Node*> out;
    for (auto& r : refs)
        if (r)
            out.push_back(r.get());
    return out;
}

std::vector<int> indices_embaralhados(size_t n, int (*sorteia)(int, int))
{
    std::vector<int> idx(n);
    for (size_t i = 0; i < n; ++i)
        idx[i] = static_cast<int>(i);
    embaralha(std::span<int>(idx), sorteia);
    return idx;
}

}   // namespace

// The range excludes high: sorteia(2, 5) gives 2, 3 or 4.
int Randomizar::sorteia(int low, int high)
{
    if (auto* e = engine::Engine::current_or_null(); e && e->services().random)
        return e->services().random->range(low, high);
    // No generator service (a test engine without one): a local one, so a
    // shuffle never dereferences a missing service.
    static std::minstd_rand local(20240611u);
    if (high <= low)
        return low;
    // The distribution includes both its ends, hence high - 1.
    return std::uniform_int_distribution<int>(low, high - 1)(local);
}

void Randomizar::randomizaNumeroList(std::vector<int32_t>& lista) { embaralha(std::span<int32_t>(lista), &sorteia); }

void Randomizar::randomizaNumero(std::span<int32_t> array) { embaralha(array, &sorteia); }

void Randomizar::randomizaTexto(std::span<std::string> array) { embaralha(array, &sorteia); }

void Randomizar::randomizaGO(std::span<engine::NodeRef> array)
{
    auto nodes = vivos(array);
    std::vector<engine::Vec2> pos;
    for (auto* n : nodes)
        pos.push_back(n->world_position());
    auto idx = indices_embaralhados(nodes.size(), &sorteia);
    // Reads the recorded positions, as earlier passes have already moved some objects. With idx
    // [2, 0, 1] the first object takes the third one's place.
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->set_world_position(pos[static_cast<size_t>(idx[i])]);
}

void Randomizar::randomizaList(std::vector<engine::NodeRef>& lista) { randomizaGO(std::span<engine::NodeRef>(lista)); }

void Randomizar::randomizaListGoSoX(std::vector<engine::NodeRef>& lista)
{
    auto nodes = vivos(std::span<engine::NodeRef>(lista));
    std::vector<float> xs;
    for (auto* n : nodes)
        xs.push_back(n->world_position().x);
    auto idx = indices_embaralhados(nodes.size(), &sorteia);
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->set_world_position({ xs[static_cast<size_t>(idx[i])], nodes[i]->world_position().y });
}

}   // namespace app
