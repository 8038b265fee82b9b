// What goes to the broker for a value: its topic and its JSON payload. Pure functions of the
// value catalogue and the device catalogue.
#pragma once

#include <cstdint>
#include <string>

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
