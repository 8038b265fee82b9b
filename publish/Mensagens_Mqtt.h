// What goes to the broker for a value: its topic and its JSON payload. Pure functions of the
// value catalogue and the device catalogue.
#pragma once

#include <cstdint>
#include <string>

#include "Alarme.h"
#include "Catalogo.h"
#include "Qualidade.h"

// "<prefix>/<station>/<device>/<quantity>", the names in plain ASCII from the catalogues.
std::string Topico_Valor(const Catalogo& catalogo, const std::string& prefixo, const std::string& estacao, int slot);
// "<prefix>/<station>/status": "online" while the program is connected, "offline" otherwise.
std::string Topico_Status(const std::string& prefixo, const std::string& estacao);

// "good", "bad" or "stale".
const char* Texto_Qualidade_Mqtt(Qualidade q);

// UTC with milliseconds: "2026-12-15T13:14:22.123Z".
std::string Hora_ISO8601(std::int64_t ms_epoca);

// {"value": <engineering value>, "unit": "...", "raw": <register value>, "quality": "...",
//  "t": "<time of the read>"}. The value is the engineering value in the row's decimals; for a
// status or alarm word it is the register value itself; null when the register holds no
// reading (65535, the devices' "error reading"). "t" is null when there is no read time.
std::string Payload_Valor(const Valor_Catalogo& c, long bruto, Qualidade q, std::int64_t t_ms);

// "<prefix>/<station>/alarms/<device>/<alarm>": an alarm's state, retained.
std::string Topico_Alarme(const std::string& prefixo, const std::string& estacao, const std::string& id_alarme);
// "<prefix>/<station>/events": every journal line, not retained.
std::string Topico_Eventos(const std::string& prefixo, const std::string& estacao);
// {"state": "active_unacknowledged", "severity": "trip", "text": "...", "device": "...",
//  "active_since": "<time>"|null, "returned": ..., "acknowledged_by": "..."|null,
//  "acknowledged_at": ..., "shelved_until": ..., "shelve_reason": ...|null}
std::string Payload_Alarme(const Definicao_Alarme& d, const Situacao_Alarme& s);
// {"t": "<time>", "type": "transition", "device": "...", "alarm": "<id>"|null, "text": "...",
//  "state": "..."|null, "severity": "..."|null, "user": "..."|null, "detail": "..."|null}
std::string Payload_Evento(const Evento& e);
