/*
 * Resets the program's global state in place, group by group: equipment flags, settings, counters,
 * read slots, quality and write slots. The state is shared by the whole test program, so whatever
 * is left out here carries over from one test case to the next.
 */
#include "estado_teste.h"

#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "Qualidade.h"

void Reinicia_Estado_Para_Teste() {
    for (auto& f : Atualiza_Equipamento) f.store(true);
    // The list is written by hand: a new flag of this kind has to be added to it, or its value
    // survives the reset.
    for (bool* b :
         {&Set_KALDER_Temp_S1, &Set_KALDER_Temp_S2, &Set_KALDER_TC1,    &Set_KALDER_TC2,  &Set_KALDER_TC3,
          &Set_TAVIX1_TAP,     &Set_TAVIX1_TC_A,    &Set_TAVIX1_TC_B,   &Set_TAVIX1_TC_C, &Set_TAVIX1_TP_A,
          &Set_TAVIX1_TP_B,    &Set_TAVIX1_TP_C,    &Set_TAVIX2_TAP,    &Set_TAVIX2_TC_A, &Set_TAVIX2_TC_B,
          &Set_TAVIX2_TC_C,    &Set_TAVIX2_TP_A,    &Set_TAVIX2_TP_B,   &Set_TAVIX2_TP_C, &Set_Sorel_Temp_S1,
          &Set_Sorel_Temp_S2,  &Set_Sorel_Cor_TC,   &Set_LUMO_Nivel,    &Set_OSTRA_TAP,   &Set_QUELT_TAP,
          &Set_ZEFRA_Sensor_1, &Set_ZEFRA_Sensor_2, &Set_ZEFRA_Sensor_3})
        *b = false;
    // These are cleared through store(), unlike the plain bools above, hence a loop of their own.
    for (auto* a : {&Set_Config_Kalder_GR1, &Set_Config_Kalder_GR2, &Set_Config_Kalder_GR3,
                    &Set_Config_Sorel_GR1, &Set_Config_Sorel_GR2})
        a->store(0);
    Set_Scan_Equipamento.store(false);
    Eddress_Show.store(1);
    Retry_write.store(3);
    for (auto& c : Contadores_Equipamento) {
        c.TX.store(0);
        c.RX.store(0);
        c.Error.store(0);
    }
    // Registry and Msg belong to the loaded map and stay; everything else goes back to the template.
    for (auto& r : Read_Regitro_RS485) {
        r.Enable.store(true);
        r.Address.store(0);
        r.Value = Numero{};
        r.Sleep.store(0.002);
    }
    for (auto& l : Lido_Do_Equipamento) l.store(false);
    Qualidade_Reinicia();
    for (auto& w : Write_Registro_RS485) {
        w.Flag.store(false);
        w.Address.store(0);
        w.Value = Numero{};
        // The same count as Retry_write above.
        w.Retry.store(3);
    }
}
