// The controller against the case served in the test, on the serial line (parameter true) or
// through the gateway (false), with only the Quelt and the Lumo polled and the scan task's waits
// a hundred times shorter. TearDown ends polling.
#pragma once

#include <QTest>

#include "caso_servido.h"
#include "controlador_teste.h"
#include "Equipamentos_Do_Caso.h"
#include "so_habilita.h"

class Controlador_No_Caso : public Controlador_Teste_P<bool> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(caso_.ok());
        escala_esperas = 0.01;
        Controlador_Teste_P<bool>::SetUp();
        So_Habilita(estado(), {EQ_QUELT, EQ_LUMO});
        caso_.Liga_Link(app->link(), GetParam());
    }
    void TearDown() override {
        estado().Set_Scan_Equipamento = false;
        EXPECT_TRUE(QTest::qWaitFor([this] { return app->tarefas_scan() == 0; }, 20000));
        Controlador_Teste_P<bool>::TearDown();
    }

    Caso_Servido caso_;
};
