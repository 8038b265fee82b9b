/*
 * Runs the life of each alarm, from samples and operator actions to states, journal events and
 * figures. The constructor accepts devices, then alarms, then lays out the rules per slot, and
 * keeps a reason for whatever it refuses. Aplica hands each sample to its handler; handlers judge
 * a condition through Condicao, and state changes go through Muda, which marks the alarm and
 * writes an event. Tique does what depends on time alone. Changes pile up in eventos_ and
 * alterados_ until Retira_Eventos and Retira_Situacoes take them, and versao_ grows when a view
 * would differ.
 */
#include "Modelo_Alarmes.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// An empty string counts as blank too, since all_of holds on an empty range. The range from tab to
// carriage return covers the other ASCII white space.
bool Em_Branco(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// "45 s", "30 min", "2 h", "1 h 30 min", "2 d 4 h": what an operator chose, as he would say it.
std::string Texto_Duracao(std::int64_t ms) {
    // Rounds up at both steps, so a duration is never shown shorter than it is: 59,001 ms gives 60
    // s and so "1 min", and 61 s gives "2 min".
    std::int64_t s = (ms + 999) / 1000;
    if (s < 60) return std::to_string(s) + " s";
    std::int64_t min = (s + 59) / 60;
    // Days come out first, then hours from what is left: 3120 min is 2 days with 240 min over,
    // shown as "2 d 4 h".
    const std::int64_t d = min / 1440;
    min %= 1440;
    const std::int64_t h = min / 60;
    min %= 60;
    std::string t;
    auto parte = [&t](std::int64_t v, const char* unidade) {
        // A zero part is dropped, so 60 min reads "1 h" and not "1 h 0 min". From one minute up at
        // least one part is not zero, so the text is not empty.
        if (v == 0) return;
        if (!t.empty()) t += ' ';
        t += std::to_string(v) + ' ' + unidade;
    };
    parte(d, "d");
    parte(h, "h");
    parte(min, "min");
    return t;
}

const char* Texto_Resultado(Amostra::Resultado_Escrita r) {
    switch (r) {
        case Amostra::Resultado_Escrita::Enviada: return "Aceita pelo equipamento";
        case Amostra::Resultado_Escrita::Falhou: return "Falhou; será tentada de novo";
        case Amostra::Resultado_Escrita::Desistiu: return "Falhou; sem novas tentativas";
        case Amostra::Resultado_Escrita::Cancelada: return "Cancelada pela passagem de leitura";
        case Amostra::Resultado_Escrita::Nenhum: break;
    }
    return "Resultado desconhecido";
}

// First sort key of Lista, lowest first: active alarms, acknowledged or not, come before those
// that returned unacknowledged, then shelved, out of service and normal.
int Grupo_Na_Lista(Estado_Alarme e) {
    switch (e) {
        case Estado_Alarme::Ativo_Nao_Reconhecido:
        case Estado_Alarme::Ativo_Reconhecido: return 0;
        case Estado_Alarme::Retornou_Nao_Reconhecido: return 1;
        case Estado_Alarme::Suspenso: return 2;
        case Estado_Alarme::Fora_De_Servico: return 3;
        case Estado_Alarme::Normal: break;
    }
    return 4;
}

// These are the two states Reconhece accepts and Contagem counts as unacknowledged. A shelved
// alarm is in neither, even while its condition holds.
bool Nao_Reconhecido(Estado_Alarme e) {
    return e == Estado_Alarme::Ativo_Nao_Reconhecido || e == Estado_Alarme::Retornou_Nao_Reconhecido;
}

// An alarm of the program's own: of a device (number > 0) or of the link (0).
Definicao_Alarme Alarme_Proprio(std::string id, int equipamento, std::string equipamento_id, std::string nome,
                                const char* texto, Severidade severidade, Condicao_Alarme condicao) {
    Definicao_Alarme d;
    d.id = std::move(id);
    d.equipamento = equipamento;
    d.equipamento_id = std::move(equipamento_id);
    d.equipamento_nome = std::move(nome);
    d.texto = texto;
    d.severidade = severidade;
    d.condicao = condicao;
    return d;
}

}  // namespace

// The device must already have its id, number and name, which are copied here. The id suffix
// shares the namespace of the device's state ids, and Aceita_Alarme refuses a repeated id.
Definicao_Alarme Alarme_Comunicacao(const Equipamento_Alarmes& e) {
    return Alarme_Proprio(e.id + "/comunicacao", e.numero, e.id, e.nome, "Sem comunicação", Severidade::Alarme,
                          Condicao_Alarme::Comunicacao);
}

Definicao_Alarme Alarme_Gateway() {
    return Alarme_Proprio("gateway/conexao", 0, "gateway", "Gateway", "Gateway sem conexão", Severidade::Alarme,
                          Condicao_Alarme::Gateway);
}

Definicao_Alarme Alarme_Linha() {
    return Alarme_Proprio("linha/resposta", 0, "linha", "Linha", "Linha serial sem resposta", Severidade::Alarme,
                          Condicao_Alarme::Linha);
}

Definicao_Alarme Alarme_Tap_Sem_Efeito(const Equipamento_Alarmes& e) {
    return Alarme_Proprio(e.id + "/tap_sem_efeito", e.numero, e.id, e.nome, "Comando de TAP sem efeito",
                          Severidade::Falha, Condicao_Alarme::Tap_Sem_Efeito);
}

Modelo_Alarmes::Modelo_Alarmes(std::vector<Definicao_Alarme> alarmes, std::vector<Equipamento_Alarmes> equipamentos) {
    // The slot tables are sized by the highest slot end among the devices: ranges 0 to 9 and 20 to
    // 24 give 25 slots, with 10 to 19 owned by nobody. Devices must be accepted before alarms,
    // because an alarm finds its device through these tables.
    int slots = 0;
    for (const auto& e : equipamentos)
        if (e.primeiro_slot >= 0 && e.quantidade > 0) slots = std::max(slots, e.primeiro_slot + e.quantidade);
    Aceita_Equipamentos(std::move(equipamentos), slots);
    for (auto& d : alarmes) Aceita_Alarme(std::move(d), slots);
    Monta_Regras(slots);
}

// Devices: a number of their own and slots no other device has.
void Modelo_Alarmes::Aceita_Equipamentos(std::vector<Equipamento_Alarmes> equipamentos, int slots) {
    // -1 marks a slot without a device; otherwise the entry is an index into equipamentos_, not
    // the device's number.
    equipamento_do_slot_.assign(static_cast<std::size_t>(slots), -1);
    for (auto& e : equipamentos) {
        const std::string nome = "equipamento " + std::to_string(e.numero) + " (" + e.nome + ")";
        // Equipamento_Numero sees only the devices accepted so far, so of two with the same number
        // the first stays. Zero is refused because the alarms of the gateway and the line use it.
        if (e.numero <= 0 || Equipamento_Numero(e.numero) >= 0) {
            erros_.push_back(nome + ": número inválido ou repetido");
            continue;
        }
        if (e.primeiro_slot < 0 || e.quantidade < 0) {
            erros_.push_back(nome + ": faixa de slots inválida");
            continue;
        }
        // The whole range is tested before any slot is claimed, so a refused device leaves no
        // slots behind.
        bool sobrepoe = false;
        for (int s = e.primeiro_slot; s < e.primeiro_slot + e.quantidade; ++s)
            if (equipamento_do_slot_[static_cast<std::size_t>(s)] >= 0) sobrepoe = true;
        if (sobrepoe) {
            erros_.push_back(nome + ": slots de outro equipamento");
            continue;
        }
        const int indice = static_cast<int>(equipamentos_.size());
        for (int s = e.primeiro_slot; s < e.primeiro_slot + e.quantidade; ++s)
            equipamento_do_slot_[static_cast<std::size_t>(s)] = indice;
        Equipamento eq;
        eq.em_servico = e.ligado;
        // At the start no slot has had a good read, so the count begins at the full number of
        // slots and reaches zero only when each has been answered.
        eq.slots_sem_leitura_boa = e.quantidade;
        eq.desc = std::move(e);
        equipamentos_.push_back(std::move(eq));
    }
}

// The device (index) an alarm belongs to: -1 for the gateway's; empty with the reason in erros_
// when the definition cannot be used.
std::optional<int> Modelo_Alarmes::Equipamento_Do_Alarme(const Definicao_Alarme& d, int slots) {
    const std::string nome = "alarme " + d.id;
    switch (d.condicao) {
        case Condicao_Alarme::Bit:
        case Condicao_Alarme::Valor_Igual:
        case Condicao_Alarme::Acima_De:
        case Condicao_Alarme::Diferente_De_Zero: {
            // The bounds are tested before the table is indexed. A slot inside the bounds may
            // still belong to nobody, in a gap or in a refused device's range.
            if (d.slot < 0 || d.slot >= slots || equipamento_do_slot_[static_cast<std::size_t>(d.slot)] < 0) {
                erros_.push_back(nome + ": slot " + std::to_string(d.slot) + " fora dos equipamentos");
                return std::nullopt;
            }
            const int equipamento = equipamento_do_slot_[static_cast<std::size_t>(d.slot)];
            // An alarm may leave its device number at 0 and take it from the slot. A number that
            // is given must agree with the slot's owner.
            if (d.equipamento != 0 && d.equipamento != equipamentos_[static_cast<std::size_t>(equipamento)].desc.numero) {
                erros_.push_back(nome + ": slot " + std::to_string(d.slot) + " é do equipamento " +
                                 std::to_string(equipamentos_[static_cast<std::size_t>(equipamento)].desc.numero));
                return std::nullopt;
            }
            if (d.condicao == Condicao_Alarme::Bit && (d.bit < 0 || d.bit > 31)) {
                erros_.push_back(nome + ": bit " + std::to_string(d.bit) + " inválido");
                return std::nullopt;
            }
            return equipamento;
        }
        case Condicao_Alarme::Comunicacao: {
            const int equipamento = Equipamento_Numero(d.equipamento);
            if (equipamento < 0) {
                erros_.push_back(nome + ": equipamento " + std::to_string(d.equipamento) + " desconhecido");
                return std::nullopt;
            }
            // A device holds the index of a single communication alarm, so a second one would
            // leave the first without anyone to raise or clear it.
            if (equipamentos_[static_cast<std::size_t>(equipamento)].comunicacao >= 0) {
                erros_.push_back(nome + ": o equipamento já tem alarme de comunicação");
                return std::nullopt;
            }
            return equipamento;
        }
        case Condicao_Alarme::Tap_Sem_Efeito: {
            const int equipamento = Equipamento_Numero(d.equipamento);
            if (equipamento < 0) {
                erros_.push_back(nome + ": equipamento " + std::to_string(d.equipamento) + " desconhecido");
                return std::nullopt;
            }
            return equipamento;
        }
        case Condicao_Alarme::Gateway:
        case Condicao_Alarme::Linha:
            break;
    }
    return -1;
}

// Files one definition under its device, the line or the gateway. The index i is the position the
// alarm gets at the end; nothing may return between storing i in a list and the push_back, or the
// lists would point at the wrong alarm.
void Modelo_Alarmes::Aceita_Alarme(Definicao_Alarme d, int slots) {
    if (d.id.empty() || por_id_.count(d.id) != 0) {
        erros_.push_back("alarme " + d.id + ": id vazio ou repetido");
        return;
    }
    const std::optional<int> de = Equipamento_Do_Alarme(d, slots);
    if (!de) return;
    const int equipamento = *de;
    const auto i = static_cast<std::uint32_t>(alarmes_.size());
    Alarme a;
    if (equipamento >= 0) {
        const Equipamento_Alarmes& e = equipamentos_[static_cast<std::size_t>(equipamento)].desc;
        // The device's number overrides the definition's, while the id and name fill in only where
        // the definition left them empty.
        d.equipamento = e.numero;
        if (d.equipamento_id.empty()) d.equipamento_id = e.id;
        if (d.equipamento_nome.empty()) d.equipamento_nome = e.nome;
        Equipamento& eq = equipamentos_[static_cast<std::size_t>(equipamento)];
        eq.alarmes.push_back(i);
        if (d.condicao == Condicao_Alarme::Comunicacao) eq.comunicacao = static_cast<int>(i);
        if (d.condicao == Condicao_Alarme::Tap_Sem_Efeito) eq.tap_sem_efeito = static_cast<int>(i);
        // An alarm of a device that is not polled starts out of service without an event, since
        // nothing changed; Liga later brings it to normal.
        if (!eq.em_servico) a.sit.estado = Estado_Alarme::Fora_De_Servico;
    } else if (d.condicao == Condicao_Alarme::Linha) {
        linha_.push_back(i);
    } else {
        gateway_.push_back(i);
    }
    a.equipamento = equipamento;
    // The id is copied before the definition is moved, and the map below takes it from a.def
    // because d no longer holds it.
    a.sit.id = d.id;
    a.def = std::move(d);
    por_id_.emplace(a.def.id, i);
    alarmes_.push_back(std::move(a));
}

// Each slot's rules side by side, in slot order, for the read path.
void Modelo_Alarmes::Monta_Regras(int slots) {
    // Counts each slot's rules one place ahead, so that the running sum turns counts into starts.
    // Slots with 2, 0 and 1 rules give 0, 2, 2, 3: the rules of slot s lie from entry s up to, but
    // not including, entry s + 1, hence the extra entry at the end.
    inicio_regras_.assign(static_cast<std::size_t>(slots) + 1, 0);
    for (const Alarme& a : alarmes_)
        if (a.def.slot >= 0 && a.def.condicao <= Condicao_Alarme::Diferente_De_Zero)
            ++inicio_regras_[static_cast<std::size_t>(a.def.slot) + 1];
    for (std::size_t s = 1; s < inicio_regras_.size(); ++s) inicio_regras_[s] += inicio_regras_[s - 1];
    regras_.resize(inicio_regras_.back());
    // One write position per slot, starting at the slot's first entry. Walking the alarms in order
    // keeps a slot's rules in the order the alarms were accepted.
    std::vector<std::uint32_t> proximo(inicio_regras_.begin(), inicio_regras_.end() - 1);
    for (std::uint32_t i = 0; i < alarmes_.size(); ++i) {
        const Definicao_Alarme& d = alarmes_[i].def;
        // Must select the same alarms as the counting loop above, or the writes would run into
        // another slot's entries. Both rely on the slot conditions not ordering after
        // Diferente_De_Zero.
        if (d.slot < 0 || d.condicao > Condicao_Alarme::Diferente_De_Zero) continue;
        regras_[proximo[static_cast<std::size_t>(d.slot)]++] =
            Regra{i, d.condicao, static_cast<std::uint8_t>(d.bit), d.valor};
    }
    ultimo_valor_.assign(static_cast<std::size_t>(slots), 0);
    valor_conhecido_.assign(static_cast<std::size_t>(slots), 0);
    qualidade_.assign(static_cast<std::size_t>(slots), Qualidade::Sem_Leitura);
}

// Takes a device's number and returns its index, or -1 when no accepted device has it. A linear
// search, so the read path goes by slot instead.
int Modelo_Alarmes::Equipamento_Numero(int numero) const {
    for (std::size_t i = 0; i < equipamentos_.size(); ++i)
        if (equipamentos_[i].desc.numero == numero) return static_cast<int>(i);
    return -1;
}

int Modelo_Alarmes::Indice(const std::string& id) const {
    const auto it = por_id_.find(id);
    return it == por_id_.end() ? -1 : static_cast<int>(it->second);
}

// ---- Samples -----------------------------------------------------------------------

void Modelo_Alarmes::Avanca(std::int64_t t) { agora_ms_ = std::max(agora_ms_, t); }

// The model's clock moves first and never goes back, while events keep the sample's own time. A
// late sample is therefore journalled with its time but does not rewind the figures.
void Modelo_Alarmes::Aplica(const Amostra& a) {
    Avanca(a.t_ms);
    switch (a.tipo) {
        case Amostra::Tipo::Leitura: Leitura(a); break;
        case Amostra::Tipo::Fim_Scan: Fim_Polling(a.t_ms); break;
        case Amostra::Tipo::Equipamento_Desligado: Desliga(a.equipamento, a.t_ms); break;
        case Amostra::Tipo::Equipamento_Ligado: Liga(a.equipamento, a.t_ms); break;
        case Amostra::Tipo::Gateway_Conectado: Gateway(false, a.t_ms); break;
        case Amostra::Tipo::Gateway_Falhou: Gateway(true, a.t_ms); break;
        case Amostra::Tipo::Linha_Sem_Resposta: Linha(true, a.t_ms); break;
        case Amostra::Tipo::Linha_Respondeu: Linha(false, a.t_ms); break;
        case Amostra::Tipo::Escrita: Escrita(a); break;
    }
}

void Modelo_Alarmes::Leitura(const Amostra& a) {
    // No sample announces the start of polling: the first read, good or failed, for whichever
    // slot, opens the run that Fim_Polling closes.
    if (!polling_) {
        polling_ = true;
        Sistema("Polling iniciado", "", a.t_ms);
    }
    // Noted before the slot is checked, so a good read of a slot without a device also counts as
    // proof that the gateway was reached.
    if (a.qualidade == Qualidade::Boa) leu_nesta_rodada_ = true;
    if (a.slot < 0 || a.slot >= static_cast<int>(equipamento_do_slot_.size())) return;
    const auto s = static_cast<std::size_t>(a.slot);
    const int ie = equipamento_do_slot_[s];
    if (ie < 0) return;
    Equipamento& e = equipamentos_[static_cast<std::size_t>(ie)];
    // Reads still queued when the device was switched off say nothing about it any more.
    if (!e.em_servico) return;
    Qualidade& q = qualidade_[s];
    // A read the device answered without a value (an exception, 65535) tells that the device is
    // there: for its communication it counts as answered, and it evaluates no alarm of its slot.
    if (a.qualidade != Qualidade::Boa && a.respondeu) {
        // The count drops only on the change to good, so repeated answers from one slot count
        // once. The communication alarm clears when the last missing slot has answered, not at the
        // first answer.
        if (q != Qualidade::Boa) {
            q = Qualidade::Boa;
            if (--e.slots_sem_leitura_boa == 0) {
                e.falha_desde_ms = 0;
                if (e.comunicacao >= 0) Condicao(static_cast<std::uint32_t>(e.comunicacao), false, a.t_ms);
            }
        }
        return;
    }
    if (a.qualidade != Qualidade::Boa) {
        // A slot never read is already in the count, so only the step from good to failed adds
        // one. With 10 slots all good, one failure makes it 1, and a second failure of the same
        // slot leaves it at 1.
        if (q == Qualidade::Boa) ++e.slots_sem_leitura_boa;
        q = Qualidade::Falha;
        if (linha_sem_resposta_) return;  // the line's alarm speaks for every device
        if (e.falha_desde_ms == 0) {
            // Zero means no failure is running, so a sample stamped 0 is stored as 1. The time of
            // the first failure stays until all the device's slots are good again, so good reads
            // of other slots do not restart the wait.
            e.falha_desde_ms = std::max<std::int64_t>(a.t_ms, 1);
        } else if (e.comunicacao >= 0 && a.t_ms - e.falha_desde_ms >= SEM_COMUNICACAO_MS) {
            Condicao(static_cast<std::uint32_t>(e.comunicacao), true, a.t_ms);
        }
        return;
    }
    if (q != Qualidade::Boa) {
        q = Qualidade::Boa;
        if (--e.slots_sem_leitura_boa == 0) {
            e.falha_desde_ms = 0;
            if (e.comunicacao >= 0) Condicao(static_cast<std::uint32_t>(e.comunicacao), false, a.t_ms);
        }
    }
    // A tap command waits for its tap to move.
    if (a.slot == e.desc.slot_tap && e.tap_pedido_ms != 0) {
        // This must come before the repeated-value return below: a tap that reads the same again
        // is exactly the evidence looked for.
        if (e.tap_antes < 0) {
            e.tap_antes = a.bruto;  // not known when it was taken: judged from here on
        } else if (a.bruto != e.tap_antes) {
            // The tap moved, so the wait ends and a raised alarm clears. Any change counts,
            // whichever direction the command asked for.
            e.tap_pedido_ms = 0;
            if (e.tap_sem_efeito >= 0) Condicao(static_cast<std::uint32_t>(e.tap_sem_efeito), false, a.t_ms);
        } else {
            // Tique raises the alarm only after such a read, so a tap that was not read since the
            // command is not blamed on the equipment.
            e.tap_lido_depois = true;
        }
    }
    // Most reads repeat the slot's previous value: nothing to evaluate.
    if (valor_conhecido_[s] && ultimo_valor_[s] == a.bruto) return;
    // The value before this one is kept for Bits_Mudaram, as the table is overwritten next. An
    // unknown previous value stands as 0.
    const long anterior = valor_conhecido_[s] ? ultimo_valor_[s] : 0;
    valor_conhecido_[s] = 1;
    ultimo_valor_[s] = a.bruto;
    // The end comes from the next slot's start; equal bounds mean the slot has no rules and the
    // loop does not run.
    const std::uint32_t fim = inicio_regras_[s + 1];
    for (std::uint32_t r = inicio_regras_[s]; r < fim; ++r) {
        const Regra& regra = regras_[r];
        bool ativo = false;
        switch (regra.condicao) {
            // Shifts the wanted bit down to the lowest place: value 12 (binary 1100) has bit 2
            // set, as 12 >> 2 is 3 and its lowest bit is 1.
            case Condicao_Alarme::Bit: ativo = ((static_cast<unsigned long>(a.bruto) >> regra.bit) & 1u) != 0; break;
            case Condicao_Alarme::Valor_Igual: ativo = a.bruto == regra.valor; break;
            case Condicao_Alarme::Acima_De: ativo = a.bruto > regra.valor; break;
            default: ativo = a.bruto != 0; break;
        }
        // Taken before Condicao changes it. An alarm that activates now already names its bits in
        // the activation event, so only one that was active before gets the event about changed
        // bits.
        const bool ja_ativo = alarmes_[regra.alarme].sit.ativo;
        Condicao(regra.alarme, ativo, a.t_ms, a.bruto);
        if (ativo && ja_ativo) Bits_Mudaram(regra.alarme, anterior, a.bruto, a.t_ms);
    }
}

// A status word whose bits change while its alarm stays active: a new cause, or one that cleared
// while another holds. The journal names what was added and what cleared.
void Modelo_Alarmes::Bits_Mudaram(std::uint32_t i, long anterior, long bruto, std::int64_t t) {
    // Writes an event without changing the alarm's state, so nothing is marked for storing. Alarms
    // without bit texts, and those that are shelved or out of service, get none.
    const Alarme& a = alarmes_[i];
    if (a.def.bits_como_falha.empty() && a.def.bits_como_alarme.empty()) return;
    if (a.sit.estado != Estado_Alarme::Ativo_Nao_Reconhecido && a.sit.estado != Estado_Alarme::Ativo_Reconhecido) return;
    // Both values must be non-negative, and only the low 16 bits are compared, as many as the bit
    // tables built from the catalogue hold.
    if (anterior < 0 || bruto < 0) return;
    const auto antes = static_cast<unsigned long>(anterior) & 0xFFFFu;
    const auto agora = static_cast<unsigned long>(bruto) & 0xFFFFu;
    if (antes == agora) return;
    auto parte = [&](const char* um, const char* varios, unsigned long bits) {
        // The label follows the text: one that begins with "bits " takes the plural word. A change
        // without a text gives an empty part, and its label is left out.
        const std::string t = Texto_Bits(a.def, static_cast<long>(bits));
        if (t.empty()) return std::string();
        return std::string(t.rfind("bits ", 0) == 0 ? varios : um) + ": " + t;
    };
    // Bits set now and not before were added, the reverse were cleared. Going from 5 (binary 101)
    // to 6 (110) adds 2 and clears 1.
    const std::string acrescentados = parte("acrescentado", "acrescentados", agora & ~antes);
    const std::string retirados = parte("retirado", "retirados", antes & ~agora);
    Evento ev = Evento_De(i, t, Evento::Tipo::Transicao);
    ev.detalhe = acrescentados + (acrescentados.empty() || retirados.empty() ? "" : "; ") + retirados;
    eventos_.push_back(std::move(ev));
}

// Puts the device's slots back to never read, with the count to match; the two must change
// together or the count would no longer reach zero at the right read. The last values stay, and
// Liga drops them itself.
void Modelo_Alarmes::Reinicia_Slots(Equipamento& e) {
    for (int s = e.desc.primeiro_slot; s < e.desc.primeiro_slot + e.desc.quantidade; ++s)
        qualidade_[static_cast<std::size_t>(s)] = Qualidade::Sem_Leitura;
    e.slots_sem_leitura_boa = e.desc.quantidade;
    e.falha_desde_ms = 0;
}

// Closes the run. Communication alarms clear because nobody is asking the devices any more; alarms
// judged from slot values keep their state, and so do the last values, so an unchanged value in
// the next run changes nothing.
void Modelo_Alarmes::Fim_Polling(std::int64_t t) {
    conectou_nesta_rodada_ = false;
    leu_nesta_rodada_ = false;
    if (polling_) Sistema("Polling encerrado", "", t);
    polling_ = false;
    for (Equipamento& e : equipamentos_) {
        Reinicia_Slots(e);
        if (e.comunicacao >= 0) Condicao(static_cast<std::uint32_t>(e.comunicacao), false, t);
    }
}

// Takes the device out of service. The flag goes off first, so that reads still on their way are
// ignored by Leitura.
void Modelo_Alarmes::Desliga(int numero, std::int64_t t) {
    const int ie = Equipamento_Numero(numero);
    if (ie < 0) return;
    Equipamento& e = equipamentos_[static_cast<std::size_t>(ie)];
    e.em_servico = false;
    Reinicia_Slots(e);
    for (std::uint32_t i : e.alarmes) {
        Alarme& a = alarmes_[i];
        if (a.sit.estado == Estado_Alarme::Fora_De_Servico) continue;
        // An alarm out of service is kept inactive and without shelving, because Condicao ignores
        // it and Liga brings it straight to normal. A shelved one leaves the shelved count inside
        // Muda, which is why its state is not touched here.
        a.sit.ativo = false;
        a.sit.suspenso_ate_ms = 0;
        a.sit.motivo_suspensao.clear();
        a.sit.suspenso_por.clear();
        Muda(i, Estado_Alarme::Fora_De_Servico, t, Evento::Tipo::Transicao, "", "Equipamento desligado");
    }
}

void Modelo_Alarmes::Liga(int numero, std::int64_t t) {
    const int ie = Equipamento_Numero(numero);
    if (ie < 0) return;
    Equipamento& e = equipamentos_[static_cast<std::size_t>(ie)];
    e.em_servico = true;
    Reinicia_Slots(e);
    // The next read of each slot is evaluated, whatever it was before the device went off.
    for (int s = e.desc.primeiro_slot; s < e.desc.primeiro_slot + e.desc.quantidade; ++s)
        valor_conhecido_[static_cast<std::size_t>(s)] = 0;
    // Only alarms that are out of service change, so a second switch-on sample does not reset an
    // active alarm.
    for (std::uint32_t i : e.alarmes)
        if (alarmes_[i].sit.estado == Estado_Alarme::Fora_De_Servico)
            Muda(i, Estado_Alarme::Normal, t, Evento::Tipo::Transicao, "", "Equipamento ligado");
}

void Modelo_Alarmes::Gateway(bool falhou, std::int64_t t) {
    // A gateway that fails before it was connected in this run, with no good read, refused the
    // connection: the journal says so (between the start and the end of that polling).
    if (falhou && !conectou_nesta_rodada_ && !leu_nesta_rodada_) Sistema("Gateway recusou a conexão", "", t);
    // A failure forgets the connection, but a good read is remembered until Fim_Polling. Once a
    // read has succeeded, later failures in that run are not journalled as a refusal.
    conectou_nesta_rodada_ = !falhou;
    for (std::uint32_t i : gateway_) Condicao(i, falhou, t);
}

void Modelo_Alarmes::Linha(bool sem_resposta, std::int64_t t) {
    // A repeated report changes nothing; without this return, each one would restart the failure
    // time of every device.
    if (sem_resposta == linha_sem_resposta_) return;
    linha_sem_resposta_ = sem_resposta;
    // Both ways, no device's count runs on: failed reads while the line was silent are the line's.
    for (Equipamento& e : equipamentos_) e.falha_desde_ms = 0;
    for (std::uint32_t i : linha_) Condicao(i, sem_resposta, t);
}

// Journals the outcome of a write the program sent. The slot gives the device, the field's name,
// the value's text and the register; where one is missing, the text falls back to plain numbers.
// An accepted tap command also starts the wait that Leitura and Tique judge.
void Modelo_Alarmes::Escrita(const Amostra& a) {
    Evento ev;
    ev.t_ms = a.t_ms;
    ev.tipo = Evento::Tipo::Escrita;
    ev.equipamento = a.equipamento;
    std::string nome_slot;
    std::string valor = std::to_string(a.bruto);
    int registro = -1;
    // An unknown slot gives -1 instead of an index; the event then takes what it can from the
    // sample's device number.
    const int ie = a.slot >= 0 && a.slot < static_cast<int>(equipamento_do_slot_.size())
                       ? equipamento_do_slot_[static_cast<std::size_t>(a.slot)]
                       : -1;
    if (ie >= 0) {
        const Equipamento_Alarmes& e = equipamentos_[static_cast<std::size_t>(ie)].desc;
        ev.equipamento = e.numero;
        ev.equipamento_nome = e.nome;
        // The slot's place within its device indexes the three lists. Each is tested on its own,
        // as a device may come with shorter lists or none.
        const auto k = static_cast<std::size_t>(a.slot - e.primeiro_slot);
        if (k < e.nomes_slots.size()) nome_slot = e.nomes_slots[k];
        if (k < e.valores_slots.size() && e.valores_slots[k]) valor = e.valores_slots[k](a.bruto);
        if (k < e.registros_slots.size()) registro = e.registros_slots[k];
    } else if (const int j = Equipamento_Numero(a.equipamento); j >= 0) {
        ev.equipamento_nome = equipamentos_[static_cast<std::size_t>(j)].desc.nome;
    }
    // In the panel's words: the device, the field's label and the value as it shows it; the
    // register and the raw value go to the detail.
    ev.texto = nome_slot.empty() ? "Escrita no slot " + std::to_string(a.slot) + " = " + std::to_string(a.bruto)
                                 : ev.equipamento_nome + " · " + nome_slot + " = " + valor;
    // A tap command the device took: its tap should move.
    if (ie >= 0 && a.escrita == Amostra::Resultado_Escrita::Enviada && a.bruto >= 0 && a.bruto < 32) {
        Equipamento& e = equipamentos_[static_cast<std::size_t>(ie)];
        // The mask has a bit for each value that is a tap command: with 6 (binary 110) a write of
        // 2 matches, as 6 >> 2 is 1, and a write of 3 does not. The limit of 32 above keeps the
        // shift within the mask's bits.
        for (const auto& [slot, valores] : e.desc.comandos_tap)
            if (slot == a.slot && ((valores >> a.bruto) & 1u) != 0 && e.desc.slot_tap >= 0 &&
                e.desc.slot_tap < static_cast<int>(valor_conhecido_.size())) {
                const auto t = static_cast<std::size_t>(e.desc.slot_tap);
                // A new command replaces one still waiting and starts the time again. Zero means
                // no command waits, hence the minimum of 1; a tap position not yet known is kept
                // as -1 and taken from the next good read.
                e.tap_pedido_ms = std::max<std::int64_t>(a.t_ms, 1);
                e.tap_antes = valor_conhecido_[t] ? ultimo_valor_[t] : -1;
                e.tap_lido_depois = false;
            }
    }
    ev.detalhe = Texto_Resultado(a.escrita);
    if (!nome_slot.empty())
        ev.detalhe += registro >= 0 ? " · registro " + std::to_string(registro) + ", valor " + std::to_string(a.bruto)
                                    : " · slot " + std::to_string(a.slot) + ", valor " + std::to_string(a.bruto);
    // The operator's name was left under the slot by Registra_Escrita. A write without a
    // remembered name is journalled with none.
    const auto quem = usuario_escrita_.find(a.slot);
    if (quem != usuario_escrita_.end()) {
        ev.usuario = quem->second;
        // A failure is tried again: the next outcome is the same operator's.
        if (a.escrita != Amostra::Resultado_Escrita::Falhou) usuario_escrita_.erase(quem);
    }
    eventos_.push_back(std::move(ev));
}

void Modelo_Alarmes::Sistema(const std::string& texto, const std::string& detalhe, std::int64_t t) {
    Evento ev;
    ev.t_ms = t;
    ev.tipo = Evento::Tipo::Sistema;
    ev.texto = texto;
    ev.detalhe = detalhe;
    eventos_.push_back(std::move(ev));
}

// ---- Transitions -------------------------------------------------------------------

void Modelo_Alarmes::Marca(std::uint32_t i) {
    // The version grows at each change, but the alarm joins the list only once until
    // Retira_Situacoes takes it, so the list never holds duplicates.
    ++versao_;
    if (alarmes_[i].alterado) return;
    alarmes_[i].alterado = true;
    alterados_.push_back(i);
}

// Copies the alarm's state as it is at the call, so a caller that changes the state must do it
// first.
Evento Modelo_Alarmes::Evento_De(std::uint32_t i, std::int64_t t, Evento::Tipo tipo) const {
    const Alarme& a = alarmes_[i];
    Evento ev;
    ev.t_ms = t;
    ev.tipo = tipo;
    ev.alarme_id = a.def.id;
    ev.equipamento = a.def.equipamento;
    ev.equipamento_nome = a.def.equipamento_nome;
    ev.texto = a.def.texto;
    ev.estado = a.sit.estado;
    ev.severidade = a.def.severidade;
    return ev;
}

// Moves an alarm to a new state and journals it. State changes after construction must come
// through here, except the copy in Restaura, or suspensos_ would drift and the change would be
// neither stored nor journalled.
void Modelo_Alarmes::Muda(std::uint32_t i, Estado_Alarme novo, std::int64_t t, Evento::Tipo tipo,
                          const std::string& usuario, const std::string& detalhe) {
    Alarme& a = alarmes_[i];
    // Counting down and then up makes shelving an already shelved alarm leave the count as it was.
    if (a.sit.estado == Estado_Alarme::Suspenso) --suspensos_;
    if (novo == Estado_Alarme::Suspenso) ++suspensos_;
    a.sit.estado = novo;
    Marca(i);
    Evento ev = Evento_De(i, t, tipo);
    ev.usuario = usuario;
    ev.detalhe = detalhe;
    eventos_.push_back(std::move(ev));
}

void Modelo_Alarmes::Ativacao(std::uint32_t i, std::int64_t t) {
    // Chattering is kept as it happens, so the figures never walk through every activation.
    Alarme& a = alarmes_[i];
    // The last two activations are kept oldest first. With activations at 10, 20 and 30 s, the
    // third compares 30 with 10: if those 20 s fit the window, the alarm chatters and the time
    // kept is that of the oldest, 10 s.
    if (a.contadas == 2) {
        if (t - a.ultimas[0] <= JANELA_OSCILACAO_MS) a.oscilou_ms = a.ultimas[0];
        a.ultimas[0] = a.ultimas[1];
        a.ultimas[1] = t;
    } else {
        a.ultimas[a.contadas++] = t;
    }
    // Kept in order even if a tick's clock and a read's disagree by a little: counted by search.
    ativacoes_.push_back(ativacoes_.empty() ? t : std::max(t, ativacoes_.back()));
    while (ativacoes_.front() <= ativacoes_.back() - JANELA_AVALANCHE_MS) ativacoes_.pop_front();
}

// The one place that turns a judged condition into a state. Callers may repeat the same condition
// freely: without a change it returns before anything is marked or journalled. `bruto` serves only
// to name the bits in the activation event, and a negative value names none.
void Modelo_Alarmes::Condicao(std::uint32_t i, bool ativo, std::int64_t t, long bruto) {
    Alarme& a = alarmes_[i];
    // Cleared before the early return below, because a read that confirms the stored state also
    // settles the doubt. The version grows so that the views drop the mark.
    if (a.restaurado) {  // judged by a read now, whatever it says
        a.restaurado = false;
        ++versao_;
    }
    if (a.sit.ativo == ativo || a.sit.estado == Estado_Alarme::Fora_De_Servico) return;
    a.sit.ativo = ativo;
    if (ativo) {
        a.sit.ativo_desde_ms = t;
        a.sit.retornou_ms = 0;
    } else {
        a.sit.retornou_ms = t;
    }
    // Needed besides the mark in Muda: a shelved alarm changes its condition without changing
    // state, and that still has to be stored.
    Marca(i);
    switch (a.sit.estado) {
        case Estado_Alarme::Normal:
        case Estado_Alarme::Retornou_Nao_Reconhecido:
            // A new activation needs its own acknowledgement, so the old one is wiped. An alarm
            // that had returned unacknowledged becomes active again the same way.
            if (!ativo) break;
            a.sit.reconhecido_por.clear();
            a.sit.reconhecido_ms = 0;
            Muda(i, Estado_Alarme::Ativo_Nao_Reconhecido, t, Evento::Tipo::Transicao, "",
                 bruto >= 0 ? Texto_Bits(a.def, bruto) : std::string());
            Ativacao(i, t);
            break;
        case Estado_Alarme::Ativo_Nao_Reconhecido:
            // Not yet acknowledged, the alarm stays in the list after its condition ends, until an
            // operator acknowledges it. An acknowledged one goes straight back to normal.
            if (!ativo) Muda(i, Estado_Alarme::Retornou_Nao_Reconhecido, t, Evento::Tipo::Transicao, "", "");
            break;
        case Estado_Alarme::Ativo_Reconhecido:
            if (!ativo) Muda(i, Estado_Alarme::Normal, t, Evento::Tipo::Transicao, "", "");
            break;
        case Estado_Alarme::Suspenso:  // the condition is followed quietly until the shelving ends
        case Estado_Alarme::Fora_De_Servico: break;
    }
}

// Ends a shelving, by time when `usuario` is empty and by an operator otherwise. An alarm whose
// condition holds comes back as a new, unacknowledged activation and counts in the figures; one
// that cleared meanwhile goes to normal.
void Modelo_Alarmes::Fim_Suspensao(std::uint32_t i, std::int64_t t, const std::string& usuario) {
    Alarme& a = alarmes_[i];
    a.sit.suspenso_ate_ms = 0;
    a.sit.motivo_suspensao.clear();
    a.sit.suspenso_por.clear();
    const bool ativo = a.sit.ativo;
    if (ativo) {
        a.sit.reconhecido_por.clear();
        a.sit.reconhecido_ms = 0;
    }
    const Estado_Alarme novo = ativo ? Estado_Alarme::Ativo_Nao_Reconhecido : Estado_Alarme::Normal;
    if (usuario.empty())
        Muda(i, novo, t, Evento::Tipo::Transicao, "", "Fim da suspensão");
    else
        Muda(i, novo, t, Evento::Tipo::Acao, usuario, "Suspensão retirada");
    if (ativo) Ativacao(i, t);
}

// Does what no sample would trigger: ends shelvings, raises the tap and communication alarms that
// became due, then renews the figures. The figures come last so that they include the activations
// made in this call.
void Modelo_Alarmes::Tique(std::int64_t agora_ms) {
    Avanca(agora_ms);
    // The count spares the walk through the alarms when none is shelved. An alarm comes back at
    // its deadline itself, not only after it.
    if (suspensos_ > 0)
        for (std::uint32_t i = 0; i < alarmes_.size(); ++i)
            if (alarmes_[i].sit.estado == Estado_Alarme::Suspenso && agora_ms >= alarmes_[i].sit.suspenso_ate_ms)
                Fim_Suspensao(i, agora_ms, "");
    // A tap command taken, its tap read since and still where it was: the equipment did not obey.
    for (const Equipamento& e : equipamentos_)
        if (e.tap_sem_efeito >= 0 && e.tap_pedido_ms != 0 && e.tap_lido_depois &&
            agora_ms - e.tap_pedido_ms >= TAP_SEM_EFEITO_MS)
            Condicao(static_cast<std::uint32_t>(e.tap_sem_efeito), true, agora_ms);
    // Leitura makes the same test on a failed read; here the alarm also rises when no further read
    // comes. While the line is silent its own alarm stands for the devices.
    if (polling_ && !linha_sem_resposta_)
        for (const Equipamento& e : equipamentos_)
            if (e.em_servico && e.comunicacao >= 0 && e.falha_desde_ms != 0 &&
                agora_ms - e.falha_desde_ms >= SEM_COMUNICACAO_MS)
                Condicao(static_cast<std::uint32_t>(e.comunicacao), true, agora_ms);
    Atualiza_Figuras();
}

// ---- Operator actions --------------------------------------------------------------

bool Modelo_Alarmes::Reconhece(const std::string& id, const std::string& usuario, std::int64_t agora_ms) {
    // An unknown id or an alarm with nothing to acknowledge returns false and leaves no event.
    const int i = Indice(id);
    if (i < 0 || !Nao_Reconhecido(alarmes_[static_cast<std::size_t>(i)].sit.estado)) return false;
    Avanca(agora_ms);
    Alarme& a = alarmes_[static_cast<std::size_t>(i)];
    a.sit.reconhecido_por = usuario;
    a.sit.reconhecido_ms = agora_ms;
    // An active alarm stays in the list as acknowledged; one whose condition already ended goes to
    // normal, as nothing holds it any more.
    const Estado_Alarme novo = a.sit.estado == Estado_Alarme::Ativo_Nao_Reconhecido ? Estado_Alarme::Ativo_Reconhecido
                                                                                     : Estado_Alarme::Normal;
    Muda(static_cast<std::uint32_t>(i), novo, agora_ms, Evento::Tipo::Acao, usuario, "Reconhecido");
    return true;
}

// Acknowledges one by one, so each alarm gets its own event, and returns how many were.
// Acknowledging changes alarms in place and never resizes the list, so the loop may go on.
int Modelo_Alarmes::Reconhece_Todos(const std::string& usuario, std::int64_t agora_ms) {
    int n = 0;
    for (const Alarme& a : alarmes_)
        if (Nao_Reconhecido(a.sit.estado) && Reconhece(a.def.id, usuario, agora_ms)) ++n;
    return n;
}

// Shelves an alarm from any state but out of service. It needs a positive duration and a reason
// that is not blank; otherwise it returns false and nothing changes. Shelving a shelved alarm
// replaces its deadline, reason and operator.
bool Modelo_Alarmes::Suspende(const std::string& id, std::int64_t duracao_ms, const std::string& motivo,
                              const std::string& usuario, std::int64_t agora_ms) {
    const int i = Indice(id);
    if (i < 0 || duracao_ms <= 0 || Em_Branco(motivo)) return false;
    Alarme& a = alarmes_[static_cast<std::size_t>(i)];
    if (a.sit.estado == Estado_Alarme::Fora_De_Servico) return false;
    Avanca(agora_ms);
    // The deadline is absolute: 30 min (1,800,000 ms) asked at 1,000,000 ends at 2,800,000, where
    // Tique lifts it.
    a.sit.suspenso_ate_ms = agora_ms + duracao_ms;
    a.sit.motivo_suspensao = motivo;
    a.sit.suspenso_por = usuario;
    Muda(static_cast<std::uint32_t>(i), Estado_Alarme::Suspenso, agora_ms, Evento::Tipo::Acao, usuario,
         "Suspenso por " + Texto_Duracao(duracao_ms) + ": " + motivo);
    return true;
}

bool Modelo_Alarmes::Retira_Suspensao(const std::string& id, const std::string& usuario, std::int64_t agora_ms) {
    const int i = Indice(id);
    if (i < 0 || alarmes_[static_cast<std::size_t>(i)].sit.estado != Estado_Alarme::Suspenso) return false;
    Avanca(agora_ms);
    // An empty name would make Fim_Suspensao journal the end as one by time, so an unnamed
    // operator is passed as "?".
    Fim_Suspensao(static_cast<std::uint32_t>(i), agora_ms, usuario.empty() ? std::string("?") : usuario);
    return true;
}

// Journals a write at the moment it is queued; its outcome comes later as a sample and gets an
// event of its own from Escrita.
void Modelo_Alarmes::Registra_Escrita(int equipamento, const std::string& texto, const std::string& valor,
                                      const std::string& usuario, std::int64_t agora_ms, int slot,
                                      const std::string& detalhe) {
    Avanca(agora_ms);
    Evento ev;
    ev.t_ms = agora_ms;
    ev.tipo = Evento::Tipo::Escrita;
    ev.equipamento = equipamento;
    if (const int j = Equipamento_Numero(equipamento); j >= 0)
        ev.equipamento_nome = equipamentos_[static_cast<std::size_t>(j)].desc.nome;
    ev.texto = texto + " = " + valor;
    ev.usuario = usuario;
    ev.detalhe = detalhe.empty() ? "Enfileirada" : detalhe;
    eventos_.push_back(std::move(ev));
    // Keeps the name for the outcome, one per slot: a second write queued to the same slot
    // replaces the first one's name. A negative slot leaves no name behind.
    if (slot >= 0) usuario_escrita_[slot] = usuario;
}

void Modelo_Alarmes::Registra_Sistema(const std::string& texto, const std::string& detalhe, std::int64_t agora_ms) {
    Avanca(agora_ms);
    Sistema(texto, detalhe, agora_ms);
}

// ---- Restart -----------------------------------------------------------------------

void Modelo_Alarmes::Restaura(const std::vector<Situacao_Alarme>& situacoes, std::int64_t agora_ms) {
    // Lays the stored situations over the alarms just built. Those without a stored row keep their
    // initial state, and rows whose id no longer exists are skipped.
    Avanca(agora_ms);
    for (const Situacao_Alarme& guardada : situacoes) {
        const int k = Indice(guardada.id);
        if (k < 0) continue;
        const auto i = static_cast<std::uint32_t>(k);
        Alarme& a = alarmes_[i];
        const bool em_servico = a.equipamento < 0 || equipamentos_[static_cast<std::size_t>(a.equipamento)].em_servico;
        a.sit = guardada;
        a.sit.id = a.def.id;
        // Whether a device is polled is today's setting, not the store's.
        if (!em_servico || guardada.estado == Estado_Alarme::Fora_De_Servico) {
            // A stored state from a device that was off, or one that is off now, is not resumed:
            // the alarm ends up normal or out of service by the present setting, with an event
            // only if that differs from what was stored.
            const Estado_Alarme novo = em_servico ? Estado_Alarme::Normal : Estado_Alarme::Fora_De_Servico;
            a.sit.ativo = false;
            a.sit.suspenso_ate_ms = 0;
            a.sit.motivo_suspensao.clear();
            a.sit.suspenso_por.clear();
            if (guardada.estado != novo)
                Muda(i, novo, agora_ms, Evento::Tipo::Transicao, "",
                     em_servico ? "Reinício: equipamento ligado" : "Reinício: equipamento desligado");
            continue;
        }
        // These states rest on reads made before the restart, so they are marked until Condicao
        // next judges them. Shelved and normal alarms carry no mark.
        a.restaurado = a.sit.estado == Estado_Alarme::Ativo_Nao_Reconhecido ||
                       a.sit.estado == Estado_Alarme::Ativo_Reconhecido ||
                       a.sit.estado == Estado_Alarme::Retornou_Nao_Reconhecido;
        // The active flag follows the stored state, so the two cannot disagree. A shelved alarm's
        // state does not tell, so it keeps its stored flag, which Fim_Suspensao needs.
        switch (a.sit.estado) {
            case Estado_Alarme::Ativo_Nao_Reconhecido:
            case Estado_Alarme::Ativo_Reconhecido: a.sit.ativo = true; break;
            case Estado_Alarme::Normal:
            case Estado_Alarme::Retornou_Nao_Reconhecido: a.sit.ativo = false; break;
            case Estado_Alarme::Suspenso:
            case Estado_Alarme::Fora_De_Servico: break;
        }
    }
    // Counted afresh: the states were copied in without Muda, so the running count missed the
    // shelved ones.
    suspensos_ = 0;
    for (const Alarme& a : alarmes_)
        if (a.sit.estado == Estado_Alarme::Suspenso) ++suspensos_;
    // Forgetting the last values makes the next good read of each slot run its rules, even if the
    // value is the same as before.
    std::fill(valor_conhecido_.begin(), valor_conhecido_.end(), 0);
    ++versao_;
}

// ---- Views -------------------------------------------------------------------------

bool Modelo_Alarmes::Oscilante(const Alarme& a, std::int64_t agora) const {
    static_assert(ATIVACOES_OSCILACAO == 3, "the last two activations and the new one make three");
    // The mark fades by itself once the kept time falls out of the window; zero means the alarm
    // never chattered.
    return a.oscilou_ms != 0 && a.oscilou_ms > agora - JANELA_AVALANCHE_MS;
}

Figuras_Alarmes Modelo_Alarmes::Figuras_Em(std::int64_t agora_ms) const {
    Figuras_Alarmes f;
    // The times are in ascending order, so a binary search finds the first one inside the window.
    // With a window of 100 and the time at 250, activations at 140, 150 and 200 count 1, as 150
    // lies on the edge and is left out.
    f.novos_10_min = static_cast<int>(
        ativacoes_.end() - std::upper_bound(ativacoes_.begin(), ativacoes_.end(), agora_ms - JANELA_AVALANCHE_MS));
    // The limit itself is still no flood; it takes one activation more.
    f.avalanche = f.novos_10_min > LIMITE_AVALANCHE;
    for (const Alarme& a : alarmes_)
        if (Oscilante(a, agora_ms)) ++f.oscilantes;
    return f;
}

void Modelo_Alarmes::Atualiza_Figuras() {
    // Compared with the last figures so that the version grows only when a figure changed. This
    // lets the views notice figures that fall by time alone, with no alarm changing.
    const Figuras_Alarmes f = Figuras_Em(agora_ms_);
    if (f == figuras_) return;
    figuras_ = f;
    ++versao_;
}

std::vector<Alarme_Na_Lista> Modelo_Alarmes::Lista() const {
    // Sorts indices rather than the alarms, whose positions the rules and lists refer to and must
    // not change.
    std::vector<std::uint32_t> ordem(alarmes_.size());
    for (std::uint32_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
    auto chave = [this](std::uint32_t i) {
        const Alarme& a = alarmes_[i];
        // Within a group, the negated fields put the highest severity and then the latest
        // activation first. The id settles ties, so the order is the same on each call, and it is
        // compared by reference to avoid copying strings.
        return std::make_tuple(Grupo_Na_Lista(a.sit.estado), -static_cast<int>(a.def.severidade),
                               -a.sit.ativo_desde_ms, std::cref(a.def.id));
    };
    std::sort(ordem.begin(), ordem.end(), [&](std::uint32_t x, std::uint32_t y) { return chave(x) < chave(y); });
    std::vector<Alarme_Na_Lista> lista;
    lista.reserve(ordem.size());
    for (std::uint32_t i : ordem) {
        const Alarme& a = alarmes_[i];
        lista.push_back(Alarme_Na_Lista{a.def, a.sit, Oscilante(a, agora_ms_), a.restaurado});
    }
    return lista;
}

// The newest is chosen among unacknowledged alarms only, by activation time; on a tie the one
// accepted first stays. With none, the newest fields keep their initial values.
Contagem_Alarmes Modelo_Alarmes::Contagem() const {
    Contagem_Alarmes c;
    const Alarme* mais_novo = nullptr;
    for (const Alarme& a : alarmes_) {
        switch (a.sit.estado) {
            case Estado_Alarme::Ativo_Nao_Reconhecido:
            case Estado_Alarme::Ativo_Reconhecido: ++c.ativos; break;
            case Estado_Alarme::Suspenso: ++c.suspensos; break;
            case Estado_Alarme::Fora_De_Servico: ++c.fora_de_servico; break;
            default: break;
        }
        if (!Nao_Reconhecido(a.sit.estado)) continue;
        ++c.nao_reconhecidos;
        if (!mais_novo || a.sit.ativo_desde_ms > mais_novo->sit.ativo_desde_ms) mais_novo = &a;
    }
    if (mais_novo) {
        c.mais_novo_id = mais_novo->def.id;
        c.mais_novo_texto = mais_novo->def.equipamento_nome.empty()
                                ? mais_novo->def.texto
                                : mais_novo->def.equipamento_nome + ": " + mais_novo->def.texto;
        c.mais_novo_ms = mais_novo->sit.ativo_desde_ms;
        c.mais_novo_retornou = mais_novo->sit.estado == Estado_Alarme::Retornou_Nao_Reconhecido;
        c.mais_novo_restaurado = mais_novo->restaurado;
    }
    return c;
}

bool Modelo_Alarmes::Restaurado(const std::string& id) const {
    const int i = Indice(id);
    return i >= 0 && alarmes_[static_cast<std::size_t>(i)].restaurado;
}

// Returns the live situation, or null for an unknown id. The pointer stays good while the model
// does, as alarms are added only during construction, but its contents change with later samples.
const Situacao_Alarme* Modelo_Alarmes::Situacao(const std::string& id) const {
    const int i = Indice(id);
    return i < 0 ? nullptr : &alarmes_[static_cast<std::size_t>(i)].sit;
}

// A full copy in the order the alarms were accepted. It leaves the list of pending changes alone,
// unlike Retira_Situacoes.
std::vector<Situacao_Alarme> Modelo_Alarmes::Situacoes() const {
    std::vector<Situacao_Alarme> v;
    v.reserve(alarmes_.size());
    for (const Alarme& a : alarmes_) v.push_back(a.sit);
    return v;
}

// Appends to what `destino` already holds and returns how many were added. The events are moved
// out, so each is handed over once, in the order it was written.
std::size_t Modelo_Alarmes::Retira_Eventos(std::vector<Evento>& destino) {
    const std::size_t n = eventos_.size();
    destino.insert(destino.end(), std::make_move_iterator(eventos_.begin()), std::make_move_iterator(eventos_.end()));
    eventos_.clear();
    return n;
}

// Hands over each changed alarm as it is now: several changes since the last call give one row
// with the final state. The mark must be cleared here, or Marca would never list the alarm again.
std::size_t Modelo_Alarmes::Retira_Situacoes(std::vector<Situacao_Alarme>& destino) {
    for (std::uint32_t i : alterados_) {
        destino.push_back(alarmes_[i].sit);
        alarmes_[i].alterado = false;
    }
    const std::size_t n = alterados_.size();
    alterados_.clear();
    return n;
}
