// A script drives the sample design on the headless host: the same renderer
// and frame loop as `aula --headless --script`, with the sample's controller;
// the piece is the design's own drag source.
#include "engine/script/ScriptRunner.h"

#include "tests/engine/DesignFakes.h"
#include "engine/Components.h"
#include "engine/Screens.h"
#include "platform/sdl/Headless.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

TEST(ScriptOnSample, OpensTapsTypesDragsAndPhotographs)
{
    ASSERT_TRUE(platform::init_headless_sdl());
    fakes::Log log;
    engine::Services services;
    services.log = &log;
    engine::Engine engine(services, AULA_SOURCE_DIR "/tests/assets");
    platform::Headless host(engine, 360, 640);

    auto run = [&](const std::string& script, std::string* printed) {
        std::istringstream in(script);
        std::ostringstream out;
        int status = engine::run_script(engine, host, in, out);
        *printed = out.str();
        return status;
    };
    std::string printed;
    ASSERT_EQ(run("open Sample\nexpect screen Sample\n", &printed), 0) << printed;

    auto shot = std::filesystem::path(AULA_BINARY_DIR) / "script-sample" / "sample.png";
    std::filesystem::remove(shot);
    ASSERT_EQ(run("expect text Titulo == Ação, atenção — ¿Qué tal, señor?\n"
                  "type @SampleTela.Painel/Usuario João Peña\n"
                  "expect text Usuario == João Peña\n"
                  "tap Painel/\"Entrar\"\n"
                  "drag Peca Alvo\n"
                  "advance 0.25\n"
                  "shot "
                      + shot.string() + "\n",
                  &printed),
        0)
        << printed;

    auto* tela = engine.screens().find_single<SampleTela>();
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->calls, (std::vector<std::string> { "Digitar João Peña", "Entrar", "Escolher BtnEntrar", "Pontuar 1" }));
    // The piece now sits on the target, in the picture too.
    engine::Node* peca = engine.screens().root_of("Sample")->find_descendant("Peca");
    engine::Node* alvo = engine.screens().root_of("Sample")->find_descendant("Alvo");
    EXPECT_NEAR(peca->world_rect().centre().x, alvo->world_rect().centre().x, 2);
    EXPECT_NEAR(peca->world_rect().centre().y, alvo->world_rect().centre().y, 2);

    SDL_Surface* png = IMG_Load(shot.string().c_str());
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, 360);
    EXPECT_EQ(png->h, 640);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    engine::Vec2 c = alvo->world_rect().centre();
    auto* px = static_cast<uint8_t*>(rgba->pixels) + int(c.y) * rgba->pitch + int(c.x) * 4;
    // The orange piece (#FF9800), brought to the front by the drag, over the target's shade.
    EXPECT_NEAR(px[0], 255, 6);
    EXPECT_NEAR(px[1], 152, 6);
    EXPECT_NEAR(px[2], 0, 6);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
}

}   // namespace
