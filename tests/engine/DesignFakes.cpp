/*
 * Ties the names used in design files to members of the test controllers: fields filled while
 * loading, and operations called by events. Each describe lists its pairs in the builder, and
 * AULA_CONTROLLER follows for the class. Renaming a string here breaks the designs that use it,
 * even though the code still compiles.
 */
#include "tests/engine/DesignFakes.h"

void SampleTela::describe(engine::ControllerBuilder<SampleTela>& b)
{
    b.field("Painel", &SampleTela::Painel)
        .list("Botoes", &SampleTela::Botoes)
        .value("Tempo", &SampleTela::Tempo)
        .value("Vezes", &SampleTela::Vezes)
        .value("Titulo", &SampleTela::Titulo)
        .op("Entrar", &SampleTela::Entrar)
        .op("Escolher", &SampleTela::Escolher)
        .op("Digitar", &SampleTela::Digitar)
        .op("Confirmar", &SampleTela::Confirmar)
        .op("Pontuar", &SampleTela::Pontuar)
        .op("Medir", &SampleTela::Medir)
        .op("Mostrar", &SampleTela::Mostrar);
}
AULA_CONTROLLER(SampleTela);

void CartaoTeste::describe(engine::ControllerBuilder<CartaoTeste>& b)
{
    b.field("Frente", &CartaoTeste::Frente).op("Virar", &CartaoTeste::Virar);
}
AULA_CONTROLLER(CartaoTeste);

void CartaoOutro::describe(engine::ControllerBuilder<CartaoOutro>& b)
{
    b.field("Frente", &CartaoOutro::Frente).op("Virar", &CartaoOutro::Virar);
}
AULA_CONTROLLER(CartaoOutro);
