#include "Defaut_Setup.h"

#include "Qualidade.h"

#include <chrono>

// clang-format off
std::array<std::atomic<bool>, 14> Atualiza_Equipamento{
    {{true}, {true}, {true}, {true}, {true}, {true}, {true}, {true}, {true}, {true}, {true}, {true}, {true}, {true}}};
// clang-format on

bool Set_KALDER_Temp_S1 = false, Set_KALDER_Temp_S2 = false, Set_KALDER_TC1 = false, Set_KALDER_TC2 = false,
     Set_KALDER_TC3 = false;
bool Set_TAVIX1_TAP = false, Set_TAVIX1_TC_A = false, Set_TAVIX1_TC_B = false, Set_TAVIX1_TC_C = false,
     Set_TAVIX1_TP_A = false, Set_TAVIX1_TP_B = false, Set_TAVIX1_TP_C = false;
bool Set_TAVIX2_TAP = false, Set_TAVIX2_TC_A = false, Set_TAVIX2_TC_B = false, Set_TAVIX2_TC_C = false,
     Set_TAVIX2_TP_A = false, Set_TAVIX2_TP_B = false, Set_TAVIX2_TP_C = false;
bool Set_Sorel_Temp_S1 = false, Set_Sorel_Temp_S2 = false, Set_Sorel_Cor_TC = false;
bool Set_LUMO_Nivel = false;
bool Set_OSTRA_TAP = false;
bool Set_QUELT_TAP = false;
bool Set_ZEFRA_Sensor_1 = false, Set_ZEFRA_Sensor_2 = false, Set_ZEFRA_Sensor_3 = false;

std::atomic<int> Set_Config_Kalder_GR1{0}, Set_Config_Kalder_GR2{0}, Set_Config_Kalder_GR3{0};
std::atomic<int> Set_Config_Sorel_GR1{0}, Set_Config_Sorel_GR2{0};

std::atomic<bool> Set_Scan_Equipamento{false};
std::atomic<int> Eddress_Show{1};
std::atomic<int> Retry_write{3};

std::array<Contadores_Msg, TOTAL_EQUIPAMENTOS + 1> Contadores_Equipamento;

const std::array<const char*, 8> Registro_LUMO_Acionamento{
    {"Desacionado", "Sem Falha", "Falha Leitura Nivel", "Alarme Nivel Alto", "Alarme Nivel Baixo",
     "Desligamento Nivel Alto", "Desligamento Nivel Baixo", "Fail"}};
const std::array<const char*, 3> Registro_Falha_QUELT{{"Sem Falha", "Falha Leitura Coroa", "Fail"}};
const std::array<const char*, 2> Registro_HYLO_Acionamento{{"Desativado", "Ativado"}};
const std::array<const char*, 1> Registro_FIORA_Acionamento{{"Fail"}};

const char* const MSG_SOMENTE_NUMERO = "somente numero";
const char* const MSG_FORA_DA_FAIXA = "\x1b[41m Error - valor fora da faixa\x1b[0;0;0m";

void Enfileira_Escrita(int slot_write, Numero valor, int eq) {
    auto& w = Write_Registro_RS485[slot_write];
    // The scan thread reads Flag, then Pedido, then Value: each is stored before the one read
    // ahead of it.
    w.Value = valor;
    w.Pedido.fetch_add(1);
    w.Retry.store(3);
    w.Flag.store(true);
    Atualiza_Equipamento[eq].store(true);
}

void Enfileira_Escrita(int slot_write, Numero valor, int eq, Numero mostrar) {
    Enfileira_Escrita(slot_write, valor, eq);
    Read_Regitro_RS485[slot_write].Value = mostrar;
}

double get_Time() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

