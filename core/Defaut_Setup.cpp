/*
 * Fills and serves the slot tables through which the GUI side and the scan thread exchange values.
 * The constructor walks the catalogue to set registers and labels, then applies initial values and
 * unit addresses; these last two steps can be run again later without touching registers or
 * labels. Writes go through one private queueing step, and the public variants differ in whether
 * the operator hook fires and whether the read slot is overwritten for display. The remaining
 * methods scan a device's contiguous slot range and combine the enable flags with the quality
 * records to judge whether it is live, switched off or silent.
 */
#include "Defaut_Setup.h"

#include <algorithm>
#include <chrono>

// The catalogue is kept by reference, so it must outlive this object. The initialisers size the
// vectors from the parameter because catalogo_ is declared last and is not yet bound when they
// run. The extra entry lets device numbers, which start at 1, index directly.
Estado_Supervisao::Estado_Supervisao(const Catalogo& catalogo)
    : Atualiza_Equipamento(static_cast<std::size_t>(catalogo.Total_Equipamentos()) + 1),
      Contadores_Equipamento(static_cast<std::size_t>(catalogo.Total_Equipamentos()) + 1),
      catalogo_(catalogo) {
    for (auto& f : Atualiza_Equipamento) f.store(true);
    // Registry and Msg never change afterwards.
    for (const Descricao_Equipamento* d : catalogo_.equipamentos()) {
        for (std::size_t k = 0; k < d->n_registros; ++k) {
            const Descricao_Registro& r = d->registros[k];
            // Register k of a device sits at its first slot plus k, and a write uses the same
            // index as its read: first slot 20 and k = 3 give slot 23 in both tables.
            const int n = d->primeiro_slot + static_cast<int>(k);
            Read_Regitro_RS485[n].Registry.store(r.registro);
            Read_Regitro_RS485[n].Msg = Msg_Leitura(*d, r);
            if (r.escrita.nome == nullptr) continue;
            Write_Registro_RS485[n].Registry.store(r.escrita.registro);
            Write_Registro_RS485[n].Msg = Msg_Escrita(*d, r);
        }
        if (!d->polling_inicial) Desabilita_leitura(d->numero, false);
    }
    Configura_Valores_Iniciais();
    Configura_Endereco_Equipamento();
}

// The hook runs after the write is already pending, on the caller's thread.
void Estado_Supervisao::Enfileira_Escrita(int slot_write, Numero valor, int eq) {
    Enfileira(slot_write, valor, eq);
    if (ao_pedir_escrita) ao_pedir_escrita(slot_write, valor, eq);
}

// Skips ao_pedir_escrita, so the write is not reported as an operator's.
void Estado_Supervisao::Enfileira_Escrita_Automatica(int slot_write, Numero valor, int eq, Numero mostrar) {
    Enfileira(slot_write, valor, eq);
    Read_Regitro_RS485[slot_write].Value = mostrar;
}

void Estado_Supervisao::Enfileira(int slot_write, Numero valor, int eq) {
    auto& w = Write_Registro_RS485[slot_write];
    // The scan thread reads Flag, then Pedido, then Value: each is stored before the one read
    // ahead of it.
    w.Value = valor;
    // The count changes even when the same value is queued twice, so a replacement can be told
    // from the request before it.
    w.Pedido.fetch_add(1);
    w.Retry.store(3);
    w.Flag.store(true);
    Atualiza_Equipamento[static_cast<std::size_t>(eq)].store(true);
}

// The hook runs before the read slot is overwritten, so a callback that reads the slot still finds
// the previous value.
void Estado_Supervisao::Enfileira_Escrita(int slot_write, Numero valor, int eq, Numero mostrar) {
    Enfileira_Escrita(slot_write, valor, eq);
    Read_Regitro_RS485[slot_write].Value = mostrar;
}

void Estado_Supervisao::Configura_Valores_Iniciais() {
    // Initial values are not device readings.
    for (auto& l : Lido_Do_Equipamento) l.store(false);
    for (const Descricao_Equipamento* d : catalogo_.equipamentos()) {
        for (std::size_t k = 0; k < d->n_registros; ++k) {
            const int n = d->primeiro_slot + static_cast<int>(k);
            Read_Regitro_RS485[n].Value = Numero(d->registros[k].inicial);
            // A negative sleep_inicial leaves the slot's current pause as it is, including one set
            // by Configura_Sleep.
            if (d->sleep_inicial >= 0) Read_Regitro_RS485[n].Sleep.store(d->sleep_inicial);
        }
    }
}

void Estado_Supervisao::Configura_Endereco_Equipamento() {
    for (const Descricao_Equipamento* d : catalogo_.equipamentos()) {
        for (std::size_t k = 0; k < d->n_registros; ++k) {
            const int n = d->primeiro_slot + static_cast<int>(k);
            Read_Regitro_RS485[n].Address.store(d->endereco);
            if (d->registros[k].escrita.nome != nullptr) Write_Registro_RS485[n].Address.store(d->endereco);
        }
    }
}

void Estado_Supervisao::Desabilita_leitura(int eq, bool Status) {
    const Descricao_Equipamento& d = catalogo_.Equipamento(eq);
    for (int n = d.primeiro_slot; n < Fim_Slots(d); ++n) {
        // Only a slot going from off to on forgets its reading, and it does so before Enable is
        // raised; repeating the call on an enabled device keeps its values live.
        if (Status && !Read_Regitro_RS485[n].Enable.load()) qualidade.Leitura_Esquecida(n);
        Read_Regitro_RS485[n].Enable.store(Status);
    }
    Amostra a;
    a.tipo = Status ? Amostra::Tipo::Equipamento_Ligado : Amostra::Tipo::Equipamento_Desligado;
    a.equipamento = eq;
    a.t_ms = Agora_ms();
    amostras.Publica(a);
}

// Looks at the first slot alone, which suffices while Desabilita_leitura switches the whole range
// together.
bool Estado_Supervisao::Leitura_Habilitada(int eq) const {
    const Descricao_Equipamento& d = catalogo_.Equipamento(eq);
    return d.n_registros > 0 && Read_Regitro_RS485[d.primeiro_slot].Enable.load();
}

void Estado_Supervisao::Configura_Sleep(int eq, double Tempo) {
    const Descricao_Equipamento& d = catalogo_.Equipamento(eq);
    for (int n = d.primeiro_slot; n < Fim_Slots(d); ++n) Read_Regitro_RS485[n].Sleep.store(Tempo);
}

bool Estado_Supervisao::Equipamento_Vivo(int eq) const { return Equipamento_Vivo(eq, Agora_ms()); }

bool Estado_Supervisao::Equipamento_Vivo(int eq, std::int64_t agora_ms) const {
    if (eq < 1 || eq > catalogo_.Total_Equipamentos() || !Set_Scan_Equipamento.load()) return false;
    if (Linha_Sem_Resposta.load()) return false;
    const Descricao_Equipamento& d = catalogo_.Equipamento(eq);
    bool algum = false;
    std::int64_t resposta = 0;
    for (int n = d.primeiro_slot; n < Fim_Slots(d); ++n) {
        if (!Read_Regitro_RS485[n].Enable.load()) continue;
        if (qualidade.Do_Slot(n) != Qualidade::Boa && !qualidade.Valor_Ruim(n)) return false;
        // The newest answer among the enabled slots counts, so one slot answering in time keeps
        // the device within its period.
        resposta = std::max(resposta, qualidade.Ultima_Resposta(n));
        algum = true;
    }
    if (!algum) return false;
    const std::int64_t periodo = Periodo_Esperado_ms();
    return periodo == 0 || agora_ms - resposta <= periodo;
}

// A measured cycle of 4000 ms gives 4000 + 2000 + 2000 = 8000 ms.
std::int64_t Estado_Supervisao::Periodo_Esperado_ms() const {
    const std::int64_t ciclo = Ciclo_ms.load();
    return ciclo <= 0 ? 0 : ciclo + ciclo / 2 + 2000;
}

// Disabled slots count too, unlike in Equipamento_Vivo.
std::int64_t Estado_Supervisao::Ultima_Resposta_Equipamento(int eq) const {
    if (eq < 1 || eq > catalogo_.Total_Equipamentos()) return 0;
    const Descricao_Equipamento& d = catalogo_.Equipamento(eq);
    std::int64_t ultima = 0;
    for (int n = d.primeiro_slot; n < Fim_Slots(d); ++n) ultima = std::max(ultima, qualidade.Ultima_Resposta(n));
    return ultima;
}

bool Estado_Supervisao::Equipamento_Desativado(int eq) const {
    if (eq < 1 || eq > catalogo_.Total_Equipamentos()) return false;
    const Descricao_Equipamento& d = catalogo_.Equipamento(eq);
    for (int n = d.primeiro_slot; n < Fim_Slots(d); ++n)
        if (Read_Regitro_RS485[n].Enable.load()) return false;
    // A device with no slots also ends here and counts as switched off, whereas a number outside
    // the catalogue does not.
    return true;
}

std::int64_t Estado_Supervisao::Ultima_Leitura_Boa_Equipamento(int eq) const {
    if (eq < 1 || eq > catalogo_.Total_Equipamentos()) return 0;
    const Descricao_Equipamento& d = catalogo_.Equipamento(eq);
    std::int64_t ultima = 0;
    for (int n = d.primeiro_slot; n < Fim_Slots(d); ++n) ultima = std::max(ultima, qualidade.Ultima_Leitura_Boa(n));
    return ultima;
}

double get_Time() {
    using namespace std::chrono;
    // Keeps the fraction of a second. The system clock can be adjusted, so differences between two
    // calls may jump or be negative.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
