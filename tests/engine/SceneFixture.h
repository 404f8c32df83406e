// An engine with no services and screens built in code, for layout and input tests.
#pragma once

#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace scene {

inline std::string make_temp_dir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "aula-scene-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

struct Scene {
    std::string dir { make_temp_dir() };
    engine::Engine engine { engine::Services {}, dir };

    explicit Scene(engine::Vec2 viewport = { 720, 1280 }) { engine.set_viewport(viewport); }
    ~Scene() { std::filesystem::remove_all(dir); }

    // An empty screen loaded on top of the others; tests fill it in code.
    engine::Node& screen(const std::string& name)
    {
        std::ofstream(dir + "/" + name + ".json") << "{}";
        std::string error;
        if (!engine.screens().load_additive(name, &error))
            ADD_FAILURE() << error;
        return *engine.screens().root_of(name);
    }

    // A screen whose root is a canvas.
    engine::Node& canvas(const std::string& name, int sort_order = 0, engine::Vec2 reference = { 720, 1280 }, float match = 0)
    {
        engine::Node& root = screen(name);
        auto* s = root.add<engine::ScreenScaler>();
        s->set_sort_order(sort_order);
        s->set_reference(reference);
        s->set_match(match);
        return root;
    }
};

// A child placed by its top-left corner in parent units.
inline engine::Node& box(engine::Node& parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size)
{
    engine::Node* n = parent.create_child(name);
    auto& r = n->rect();
    r.anchor_min = r.anchor_max = { 0, 0 };
    r.pivot = { 0, 0 };
    r.anchored_position = pos;
    r.size = size;
    return *n;
}

inline void expect_rect(const engine::Rect& got, const engine::Rect& want, const std::string& what = "")
{
    constexpr float eps = 1e-3f;
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.w, want.w, eps) << what;
    EXPECT_NEAR(got.h, want.h, eps) << what;
}

}   // namespace scene
