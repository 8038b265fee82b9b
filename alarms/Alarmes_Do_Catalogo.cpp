/*
 * Turns the device descriptions of a catalogue into the two lists an alarm model is built from:
 * alarm definitions and per-device data. Monta_Alarmes walks each device's registers once; a
 * register fills the device's per-slot lists, and each of its states that can alarm becomes a
 * definition, its nature and condition translated by the two helpers. The device's own alarms
 * follow its states, and two program-wide ones close the list.
 */
#include "Alarmes_Do_Catalogo.h"

Severidade Severidade_De(Natureza n) {
    switch (n) {
        case Natureza::Trip: return Severidade::Trip;
        case Natureza::Alarme: return Severidade::Alarme;
        case Natureza::Falha:
        case Natureza::Informativo:
        default: return Severidade::Falha;
    }
}

namespace {

Condicao_Alarme Condicao_De(Condicao_Estado c) {
    switch (c) {
        case Condicao_Estado::Bit: return Condicao_Alarme::Bit;
        case Condicao_Estado::Valor_Igual: return Condicao_Alarme::Valor_Igual;
        case Condicao_Estado::Acima_De: return Condicao_Alarme::Acima_De;
        case Condicao_Estado::Diferente_De_Zero:
        default: return Condicao_Alarme::Diferente_De_Zero;
    }
}

}  // namespace

Alarmes_Do_Catalogo Monta_Alarmes(const Catalogo& catalogo, const std::vector<bool>& polling) {
    Alarmes_Do_Catalogo a;
    for (const Descricao_Equipamento* d : catalogo.equipamentos()) {
        Equipamento_Alarmes e;
        e.numero = d->numero;
        e.id = d->nome_ascii;
        e.nome = d->nome;
        e.primeiro_slot = d->primeiro_slot;
        e.quantidade = Quantidade_Slots(*d);
        // `polling` is indexed by device number; a device beyond its end takes its description's
        // initial setting. With 3 entries, device 2 reads entry 2 and device 3 falls back.
        e.ligado = static_cast<std::size_t>(d->numero) < polling.size() ? polling[static_cast<std::size_t>(d->numero)]
                                                                        : d->polling_inicial;
        // Register k sits in slot primeiro_slot + k, so each register must add exactly one entry
        // to nomes_slots, valores_slots and registros_slots, or later entries would describe the
        // wrong slot.
        for (std::size_t k = 0; k < d->n_registros; ++k) {
            const Descricao_Registro& r = d->registros[k];
            // A write is named in the panel's words: the quantity its field shows, the value with
            // its unit where the register is a measurement or a setting.
            e.nomes_slots.emplace_back(r.grandeza);
            const int slot = d->primeiro_slot + static_cast<int>(k);
            const Valor_Catalogo& linha = catalogo.Slot(slot);
            // The formatter holds its own copy of the row, as it is called after this loop has
            // ended; an empty one makes the journal keep the raw number.
            if ((linha.tipo == Tipo_Valor::Medicao || linha.tipo == Tipo_Valor::Ajuste) && linha.regra == nullptr)
                e.valores_slots.emplace_back([linha](long bruto) {
                    std::string t = Texto_Valor(linha, static_cast<double>(bruto));
                    if (linha.unidade != nullptr && *linha.unidade != '\0') t += std::string(" ") + linha.unidade;
                    return t;
                });
            else
                e.valores_slots.emplace_back(nullptr);
            e.registros_slots.push_back(r.escrita.nome != nullptr ? r.escrita.registro : -1);
            if (r.tipo == Tipo_Valor::Posicao_Tap && e.slot_tap < 0) e.slot_tap = slot;
            // The second number is a mask of the values that are tap commands: 6 (binary 110)
            // means writing 1 or 2.
            if (r.escrita.nome != nullptr && r.escrita.comando_tap != 0) e.comandos_tap.emplace_back(slot, r.escrita.comando_tap);
            for (std::size_t j = 0; j < r.n_estados; ++j) {
                const Estado_Registro& s = r.estados[j];
                if (s.natureza == Natureza::Informativo || s.id == nullptr) continue;
                Definicao_Alarme def;
                def.id = e.id + "/" + s.id;
                def.equipamento = e.numero;
                def.equipamento_id = e.id;
                def.equipamento_nome = e.nome;
                def.texto = s.texto;
                def.severidade = Severidade_De(s.natureza);
                def.condicao = Condicao_De(s.condicao);
                def.slot = d->primeiro_slot + static_cast<int>(k);
                def.bit = s.condicao == Condicao_Estado::Bit ? s.n : 0;
                def.valor = s.n;
                // Without a table the list stays empty, and Bits_Mudaram skips an alarm with both
                // lists empty.
                for (int b = 0; b < 16 && r.bits_como_falha != nullptr; ++b) def.bits_como_falha.emplace_back(r.bits_como_falha[b]);
                for (int b = 0; b < 16 && r.bits_como_alarme != nullptr; ++b) def.bits_como_alarme.emplace_back(r.bits_como_alarme[b]);
                a.alarmes.push_back(std::move(def));
            }
        }
        a.alarmes.push_back(Alarme_Comunicacao(e));
        if (e.slot_tap >= 0 && !e.comandos_tap.empty()) a.alarmes.push_back(Alarme_Tap_Sem_Efeito(e));
        a.equipamentos.push_back(std::move(e));
    }
    a.alarmes.push_back(Alarme_Gateway());
    a.alarmes.push_back(Alarme_Linha());
    return a;
}
