// Cost of one layout pass over a 300-node screen: a canvas with a vertical
// list of 20 rows, a grid of 40 cells and nested panels. Bounded in count:
// bench_layout_pass [PASSES]
#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// Counts the node itself and everything below it by recursion, so a leaf gives 1.
int count(const Node& n)
{
    int c = 1;
    for (auto& k : n.children())
        c += count(*k);
    return c;
}

// The calls here create 302 nodes: the list, 20 rows of 9 nodes (the row, 4 cells, 4 icons), the
// grid and 40 cells of 3 nodes.
void build(Node& root)
{
    Node* list = root.create_child("List");
    list->rect().size = { 600, 900 };
    list->add<VerticalLayout>()->set_spacing(4);
    for (int i = 0; i < 20; ++i) {
        Node* row = list->create_child("Row" + std::to_string(i));
        row->rect().size = { 0, 40 };
        row->add<Shape>();
        for (int j = 0; j < 4; ++j) {
            Node* cell = row->create_child("Cell");
            // Cell j is anchored to quarter j of the row: for j = 1 from 0.25 to 0.5 across, and
            // from 0 to 1 down.
            cell->rect().anchor_min = { j * 0.25f, 0 };
            cell->rect().anchor_max = { (j + 1) * 0.25f, 1 };
            cell->rect().size = { -4, -4 };
            cell->add<Text>()->set_text("x");
            cell->create_child("Icon")->add<Picture>();
        }
    }
    Node* grid = root.create_child("Grid");
    grid->rect().size = { 700, 400 };
    auto* g = grid->add<GridLayout>();
    g->set_cell_size({ 80, 80 });
    // 40 cells in 8 columns make 5 rows; at 80 by 80 the cells alone take 640 by 400.
    g->set_columns(8);
    for (int i = 0; i < 40; ++i) {
        Node* cell = grid->create_child("G" + std::to_string(i));
        cell->add<Button>();
        cell->add<Shape>();
        cell->create_child("Label")->add<Text>();
        cell->create_child("Badge")->add<Picture>();
    }
}

}   // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number; raising it to 1 keeps the list of times from being
    // empty when it is indexed below.
    int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    auto dir = std::filesystem::temp_directory_path() / ("aula-bench-layout-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the engine loads it.
    std::ofstream(dir / "Screen.json") << "{}";
    {
        // The inner block destroys the engine before its folder is removed.
        Engine e(Services {}, dir.string());
        e.set_viewport({ 1080, 1920 });
        e.screens().load_additive("Screen");
        Node* root = e.screens().root_of("Screen");
        root->add<ScreenScaler>();
        build(*root);
        std::vector<double> us;
        us.reserve(static_cast<size_t>(passes));
        for (int i = 0; i < passes; ++i) {
            auto t0 = Clock::now();
            e.layout();
            // The elapsed time is worked out before push_back runs, so storing it isn't measured.
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        std::sort(us.begin(), us.end());
        // With 5000 passes these are entries 2500 and 4950 of the sorted times; with one pass both
        // are entry 0.
        std::printf("layout pass, %d nodes, %d passes: median %.1f us, p99 %.1f us\n", count(*root), passes,
            us[us.size() / 2], us[us.size() * 99 / 100]);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
