// Shared supervision state: what the GUI thread and the scan thread have in common
// besides the register map (refresh flags, scan flag, counters), plus the GUI-only
// edit locks and the status text tables used by several devices.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "Mapa_RS485.h"

class VisualizerApp;

// Refresh flags, indexed by the EQ_ number; all true at start so the first tick draws everything.
extern std::array<std::atomic<bool>, 14> Atualiza_Equipamento;

// Edit locks of the operator's fields (GUI thread only). While true, the device's refresh
// routine leaves that field's text alone.
extern bool Set_KALDER_Temp_S1, Set_KALDER_Temp_S2, Set_KALDER_TC1, Set_KALDER_TC2, Set_KALDER_TC3;
extern bool Set_TAVIX1_TAP, Set_TAVIX1_TC_A, Set_TAVIX1_TC_B, Set_TAVIX1_TC_C, Set_TAVIX1_TP_A,
    Set_TAVIX1_TP_B, Set_TAVIX1_TP_C;
extern bool Set_TAVIX2_TAP, Set_TAVIX2_TC_A, Set_TAVIX2_TC_B, Set_TAVIX2_TC_C, Set_TAVIX2_TP_A,
    Set_TAVIX2_TP_B, Set_TAVIX2_TP_C;
extern bool Set_Sorel_Temp_S1, Set_Sorel_Temp_S2, Set_Sorel_Cor_TC;
extern bool Set_LUMO_Nivel;
extern bool Set_OSTRA_TAP;
extern bool Set_QUELT_TAP;
extern bool Set_ZEFRA_Sensor_1, Set_ZEFRA_Sensor_2, Set_ZEFRA_Sensor_3;

// Fan group commands: the group's bit value when on (Kalder 1/2/4, Sorel 1), else 0.
extern std::atomic<int> Set_Config_Kalder_GR1, Set_Config_Kalder_GR2, Set_Config_Kalder_GR3;
extern std::atomic<int> Set_Config_Sorel_GR1, Set_Config_Sorel_GR2;

// Scan flag: the scan loop runs while it is true.
extern std::atomic<bool> Set_Scan_Equipamento;
// Unit address the scan engine last selected.
extern std::atomic<int> Eddress_Show;
// Budget of read-pass restarts for pending writes.
extern std::atomic<int> Retry_write;

// Message counters of one device.
struct Contadores_Msg {
    std::atomic<long> TX{0};
    std::atomic<long> RX{0};
    std::atomic<long> Error{0};
};
// Counters in device order (index = EQ_ number, 0 unused).
extern std::array<Contadores_Msg, TOTAL_EQUIPAMENTOS + 1> Contadores_Equipamento;

inline std::atomic<long>& Msg_Kalder_TX = Contadores_Equipamento[EQ_KALDER].TX;
inline std::atomic<long>& Msg_Kalder_RX = Contadores_Equipamento[EQ_KALDER].RX;
inline std::atomic<long>& Msg_Kalder_Error = Contadores_Equipamento[EQ_KALDER].Error;
inline std::atomic<long>& Msg_TAVIX1_TX = Contadores_Equipamento[EQ_TAVIX1].TX;
inline std::atomic<long>& Msg_TAVIX1_RX = Contadores_Equipamento[EQ_TAVIX1].RX;
inline std::atomic<long>& Msg_TAVIX1_Error = Contadores_Equipamento[EQ_TAVIX1].Error;
inline std::atomic<long>& Msg_TAVIX2_TX = Contadores_Equipamento[EQ_TAVIX2].TX;
inline std::atomic<long>& Msg_TAVIX2_RX = Contadores_Equipamento[EQ_TAVIX2].RX;
inline std::atomic<long>& Msg_TAVIX2_Error = Contadores_Equipamento[EQ_TAVIX2].Error;
inline std::atomic<long>& Msg_Sorel_TX = Contadores_Equipamento[EQ_SOREL].TX;
inline std::atomic<long>& Msg_Sorel_RX = Contadores_Equipamento[EQ_SOREL].RX;
inline std::atomic<long>& Msg_Sorel_Error = Contadores_Equipamento[EQ_SOREL].Error;
inline std::atomic<long>& Msg_LUMO_TX = Contadores_Equipamento[EQ_LUMO].TX;
inline std::atomic<long>& Msg_LUMO_RX = Contadores_Equipamento[EQ_LUMO].RX;
inline std::atomic<long>& Msg_LUMO_Error = Contadores_Equipamento[EQ_LUMO].Error;
inline std::atomic<long>& Msg_OSTRA_TX = Contadores_Equipamento[EQ_OSTRA].TX;
inline std::atomic<long>& Msg_OSTRA_RX = Contadores_Equipamento[EQ_OSTRA].RX;
inline std::atomic<long>& Msg_OSTRA_Error = Contadores_Equipamento[EQ_OSTRA].Error;
inline std::atomic<long>& Msg_QUELT_TX = Contadores_Equipamento[EQ_QUELT].TX;
inline std::atomic<long>& Msg_QUELT_RX = Contadores_Equipamento[EQ_QUELT].RX;
inline std::atomic<long>& Msg_QUELT_Error = Contadores_Equipamento[EQ_QUELT].Error;
inline std::atomic<long>& Msg_Zefra_TX = Contadores_Equipamento[EQ_ZEFRA].TX;
inline std::atomic<long>& Msg_Zefra_RX = Contadores_Equipamento[EQ_ZEFRA].RX;
inline std::atomic<long>& Msg_Zefra_Error = Contadores_Equipamento[EQ_ZEFRA].Error;
inline std::atomic<long>& Msg_HYLO_TX = Contadores_Equipamento[EQ_HYLO].TX;
inline std::atomic<long>& Msg_HYLO_RX = Contadores_Equipamento[EQ_HYLO].RX;
inline std::atomic<long>& Msg_HYLO_Error = Contadores_Equipamento[EQ_HYLO].Error;
inline std::atomic<long>& Msg_FIORA_TX = Contadores_Equipamento[EQ_FIORA].TX;
inline std::atomic<long>& Msg_FIORA_RX = Contadores_Equipamento[EQ_FIORA].RX;
inline std::atomic<long>& Msg_FIORA_Error = Contadores_Equipamento[EQ_FIORA].Error;
inline std::atomic<long>& Msg_WEXA_TX = Contadores_Equipamento[EQ_WEXA].TX;
inline std::atomic<long>& Msg_WEXA_RX = Contadores_Equipamento[EQ_WEXA].RX;
inline std::atomic<long>& Msg_WEXA_Error = Contadores_Equipamento[EQ_WEXA].Error;

// Status text tables.
extern const std::array<const char*, 8> Registro_LUMO_Acionamento;
extern const std::array<const char*, 3> Registro_Falha_QUELT;
extern const std::array<const char*, 2> Registro_HYLO_Acionamento;
extern const std::array<const char*, 1> Registro_FIORA_Acionamento;

// Console texts shared by every operator entry field.
extern const char* const MSG_SOMENTE_NUMERO;  // "somente numero"
extern const char* const MSG_FORA_DA_FAIXA;   // ESC[41m Error - valor fora da faixaESC[0;0;0m

// Queue a write: value, 3 retries, then the flag (last, so the scan thread never sees
// the flag before the value), then the device's refresh flag. A pending write in the
// same slot is replaced.
void Enfileira_Escrita(int slot_write, Numero valor, int eq);
// The same, also storing `mostrar` in the read slot of the same index so the panel shows
// it until the device is read again.
void Enfileira_Escrita(int slot_write, Numero valor, int eq, Numero mostrar);

// Wall clock in seconds.
double get_Time();

// Start-up dispatchers: each calls the eleven device routines in device order 01..11.
// Defined with the device register components.
void Configura_Valores_Iniciais(VisualizerApp* controller);
void Configura_Endereco_Equipamento(VisualizerApp* controller);

