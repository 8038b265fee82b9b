// Writes a stretch of the history as CSV: the first column the time (ISO 8601 in local time with
// its offset, to the millisecond), then for each value its engineering value as the panels
// write it and its quality. One row per time at which any of the values has a point; every
// column gives its value as known at that time (the latest reading, or empty after a failed read
// or while polling was off). Comma-separated, UTF-8, a header row naming device, quantity and unit.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "Catalogo.h"
#include "Historico.h"

// Column title of a value: "Kalder - Temp. Óleo (°C)" (no unit, no parentheses).
QString Titulo_Valor(const Catalogo& catalogo, int slot);
// Quality as the export writes it: "Boa", "Falha", "Sem leitura".
QString Texto_Qualidade_Csv(Qualidade q);

// Writes the values of `escolhidos` over [t0_ms, t1_ms] to `arquivo`. Empty on success, else why not
// (in words for the operator).
QString Exporta_CSV(const Catalogo& catalogo, const Historico& historico, const std::vector<int>& escolhidos, std::int64_t t0_ms,
                    std::int64_t t1_ms, const QString& arquivo);
