// What an alarm is, the states it goes through and the events it leaves in the journal. Shared by
// the alarm model, its store and its windows. No Qt here.
//
// The states are the alarm state model operators know from every alarm system (ISA-18.2, and the
// same model in OPC UA Alarms and Conditions): an alarm becomes active unacknowledged, is
// acknowledged by an operator, and returns to normal; one that clears before anybody acknowledged
// it waits, returned to normal and unacknowledged, until somebody does. An operator may shelve an
// alarm for a while; a device switched off puts its alarms out of service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Trip above alarm above failure (a larger number is more severe).
enum class Severidade : std::uint8_t {
    Falha = 1,   // a measurement or the device itself failed
    Alarme = 2,  // a limit was passed, or a device or the gateway stopped answering
    Trip = 3,    // a protective trip
};

enum class Estado_Alarme : std::uint8_t {
    Normal,
    Ativo_Nao_Reconhecido,
    Ativo_Reconhecido,
    Retornou_Nao_Reconhecido,
    Suspenso,        // shelved by an operator until a time, with a reason
    Fora_De_Servico, // its device is not polled
};

// What makes an alarm active, read from one slot's register value.
enum class Condicao_Alarme : std::uint8_t {
    Bit,              // bit `bit` of the register is set
    Valor_Igual,      // the register holds `valor`
    Acima_De,         // the register holds more than `valor`
    Diferente_De_Zero,
    Comunicacao,      // the device has not been live for 10 s while polling runs (no slot)
    Gateway,          // the gateway could not be reached or the connection was lost (no slot, no device)
    Linha,            // the line as a whole does not answer: no unit answers (no slot, no device)
    Tap_Sem_Efeito,   // a tap command the device took did not move its tap position in time (no slot)
};

struct Definicao_Alarme {
    std::string id;             // unique, identifier-like: "<device>/<alarm>" ("kalder/trip_enrolamento_1")
    int equipamento = 0;        // device number; 0 for the gateway link
    std::string equipamento_id; // identifier-like device name ("kalder"); "gateway" for the link
    std::string equipamento_nome;  // as the windows name the device ("Kalder")
    std::string texto;          // as the device's windows show it ("Trip Enr 1")
    Severidade severidade = Severidade::Alarme;
    Condicao_Alarme condicao = Condicao_Alarme::Bit;
    int slot = -1;
    int bit = 0;
    long valor = 0;
    // A status word read two ways (see the device description): 16 texts each, else empty. The event
    // of an activation names the bits that are set in both readings.
    std::vector<std::string> bits_como_falha;
    std::vector<std::string> bits_como_alarme;
};

// "bits 0, 3 · como falha: Falha TAP Máximo, Falha de Comutação · como alarme: Sub Tensão, Falha TAP
// Máximo" for a status word `valor` of `d`; "" when `d` has no bit texts or no bit is set.
std::string Texto_Bits(const Definicao_Alarme& d, long valor);

// Texts the windows, the journal and the published messages use.
const char* Texto_Estado(Estado_Alarme e);        // "Ativo não reconhecido", ...
const char* Texto_Severidade(Severidade s);       // "Trip", "Alarme", "Falha"
const char* Id_Estado(Estado_Alarme e);           // "active_unacknowledged", ... (published)
const char* Id_Severidade(Severidade s);          // "trip", "alarm", "failure" (published)

// One line of the event journal: a transition of an alarm, an operator's action on one, or an
// operator's write and what became of it.
struct Evento {
    enum class Tipo : std::uint8_t {
        Transicao,   // an alarm changed state by itself (condition, timer, restart)
        Acao,        // an operator acted on an alarm (acknowledge, shelve, unshelve)
        Escrita,     // an operator queued a write, or a queued write settled
        Sistema,     // polling started or ended, the program started or ended, the store failed
    };
    std::int64_t id = 0;        // the store's number; 0 until stored
    std::int64_t t_ms = 0;      // wall clock, ms since the epoch
    Tipo tipo = Tipo::Transicao;
    std::string alarme_id;      // empty when the event concerns no alarm
    int equipamento = 0;
    std::string equipamento_nome;
    std::string texto;          // the alarm's text, or what was done ("Temp. Óleo = 65.0 °C")
    Estado_Alarme estado = Estado_Alarme::Normal;  // the alarm's state after it (Transicao, Acao)
    Severidade severidade = Severidade::Alarme;
    std::string usuario;        // login name of the operator who acted; empty for the system
    std::string detalhe;        // shelving reason and time, a write's outcome, ...
};

// What kind of line an event is: Portuguese for the journal, an identifier for the published messages.
const char* Texto_Tipo_Evento(Evento::Tipo t);    // "Transição", "Ação", "Escrita", "Sistema"
const char* Id_Tipo_Evento(Evento::Tipo t);       // "transition", "action", "write", "system"

// An alarm as it stands: kept in the store so a restart shows what was active or unacknowledged.
struct Situacao_Alarme {
    std::string id;
    Estado_Alarme estado = Estado_Alarme::Normal;
    bool ativo = false;                  // the condition as last evaluated
    std::int64_t ativo_desde_ms = 0;     // when it last became active (0: never)
    std::int64_t retornou_ms = 0;        // when it last returned to normal (0: not since it became active)
    std::string reconhecido_por;
    std::int64_t reconhecido_ms = 0;
    std::int64_t suspenso_ate_ms = 0;    // Suspenso: when the shelving ends
    std::string motivo_suspensao;
    std::string suspenso_por;
};
