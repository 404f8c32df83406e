/*
 * Logs the record index of each recording just before EscolhaSelect stores it.
 */
#include "app/activities/Game_Tipo1.h"

#include "app/server/ControleInfos.h"

namespace app {

AULA_CONTROLLER(Game_Tipo1);

void Game_Tipo1::AudioChegou(int i) { ControleInfos::Debug("ADD AUDIO: " + std::to_string(i)); }

}   // namespace app
