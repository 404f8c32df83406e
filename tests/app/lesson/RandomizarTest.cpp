#include "app/lesson/Randomizar.h"

#include "tests/app/AppHarness.h"

#include <algorithm>
#include <map>

using app::Randomizar;
using apptest::LessonUtilTest;

namespace {

class RandomizarTest : public LessonUtilTest { };

using Sorteios = std::vector<std::pair<int, int>>;

TEST_F(RandomizarTest, SwapsForwardWithOneDrawFromEachTail)
{
    struct Case {
        std::vector<int32_t> lista;
        std::deque<int> roteiro;
        std::vector<int32_t> esperado;
    };
    const Case cases[] = {
        { {}, {}, {} },
        { { 7 }, { 0 }, { 7 } },
        { { 0, 1, 2 }, { 0, 1, 2 }, { 0, 1, 2 } },
        { { 0, 1, 2 }, { 2, 2, 2 }, { 2, 0, 1 } },
        { { 0, 1, 2 }, { 1, 1, 2 }, { 1, 0, 2 } },
        { { 0, 1, 2, 3 }, { 3, 1, 3, 3 }, { 3, 1, 0, 2 } },
    };
    for (auto& c : cases) {
        random.sorteios.clear();
        random.roteiro = c.roteiro;
        auto lista = c.lista;
        Randomizar::randomizaNumeroList(lista);
        EXPECT_EQ(lista, c.esperado);
        // Exactly n draws, the k-th from [k, n): a one-element list costs one.
        Sorteios esperados;
        for (int i = 0; i < static_cast<int>(c.lista.size()); ++i)
            esperados.emplace_back(i, static_cast<int>(c.lista.size()));
        EXPECT_EQ(random.sorteios, esperados);
    }
}

TEST_F(RandomizarTest, ArraysAndTextsUseTheSameShuffle)
{
    random.roteiro = { 2, 2, 2, 2, 2, 2 };
    int32_t array[] = { 0, 1, 2 };
    Randomizar::randomizaNumero(array);
    EXPECT_EQ(std::vector<int32_t>(std::begin(array), std::end(array)), (std::vector<int32_t> { 2, 0, 1 }));
    std::vector<std::string> textos { "a", "b", "c" };
    Randomizar::randomizaTexto(textos);
    EXPECT_EQ(textos, (std::vector<std::string> { "c", "a", "b" }));
    EXPECT_EQ(random.sorteios.size(), 6u);
}

// A fixed-seed stream: the result is the same every run, and the bound
// (chi-square, 5 degrees of freedom, p = 0.001) fails only for a biased
// shuffle, such as drawing j from the whole list at every step.
TEST_F(RandomizarTest, AllSixOrdersOfThreeComeOutAboutEquallyOften)
{
    constexpr int runs = 60000;
    std::map<std::vector<int32_t>, int> contagem;
    for (int r = 0; r < runs; ++r) {
        std::vector<int32_t> l { 0, 1, 2 };
        Randomizar::randomizaNumeroList(l);
        ++contagem[l];
    }
    ASSERT_EQ(contagem.size(), 6u);
    double esperado = runs / 6.0, chi2 = 0;
    for (auto& [ordem, n] : contagem)
        chi2 += (n - esperado) * (n - esperado) / esperado;
    EXPECT_LT(chi2, 20.52);
}

// Three objects at x = 10, 20, 30, each on its own height.
std::string tres_objetos()
{
    return apptest::canvas(R"(
        {"name":"A","rect":{"anchor":"top-left","pos":[10,100],"size":[5,5]}},
        {"name":"B","rect":{"anchor":"top-left","pos":[20,200],"size":[5,5]}},
        {"name":"C","rect":{"anchor":"top-left","pos":[30,300],"size":[5,5]}})");
}

TEST_F(RandomizarTest, PositionShufflesMoveObjectsToEachOthersPlaces)
{
    engine::Node& root = tela("Tela", tres_objetos());
    std::vector<engine::NodeRef> gos { root.find_child("A"), root.find_child("B"), root.find_child("C") };
    auto posicoes = [&] {
        std::vector<engine::Vec2> p;
        for (auto& g : gos)
            p.push_back(g->world_position());
        return p;
    };

    // Index order 2, 0, 1: A takes C's place, B takes A's, C takes B's.
    random.roteiro = { 2, 2, 2 };
    Randomizar::randomizaList(gos);
    quadro();   // the places hold through the next layout
    EXPECT_EQ(posicoes(), (std::vector<engine::Vec2> { { 30, 300 }, { 10, 100 }, { 20, 200 } }));

    random.roteiro = { 2, 2, 2 };
    Randomizar::randomizaListGoSoX(gos);
    quadro();
    // Only x moves: every object keeps the height it had.
    EXPECT_EQ(posicoes(), (std::vector<engine::Vec2> { { 20, 300 }, { 30, 100 }, { 10, 200 } }));
}

TEST_F(RandomizarTest, HorizontalShuffleUsesEveryXOnceAndKeepsEveryY)
{
    engine::Node& root = tela("Tela", tres_objetos());
    std::vector<engine::NodeRef> gos { root.find_child("A"), root.find_child("B"), root.find_child("C") };
    for (int r = 0; r < 30; ++r) {
        Randomizar::randomizaListGoSoX(gos);
        quadro();
        std::vector<float> xs;
        for (size_t i = 0; i < gos.size(); ++i) {
            EXPECT_FLOAT_EQ(gos[i]->world_position().y, 100.0f * static_cast<float>(i + 1));
            xs.push_back(gos[i]->world_position().x);
        }
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, (std::vector<float> { 10, 20, 30 }));
    }
}

}   // namespace
