// Shared supervision state: what the GUI thread and the scan thread have in common. The slot
// tables, the refresh flags, the scan flag, the message counters, the quality of every value and
// the stream of samples for the other consumers (history, alarms, publishing). One instance for
// the program, owned by the controller and handed to the scan engine, the device screens and the
// tool windows; it serves the devices of the catalogue it is built from.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "Catalogo.h"
#include "Fluxo_Amostras.h"
#include "Mapa_RS485.h"
#include "Qualidade.h"

// Message counters of one device.
struct Contadores_Msg {
    std::atomic<long> TX{0};
    std::atomic<long> RX{0};
    std::atomic<long> Error{0};
};

class Estado_Supervisao {
  public:
    // Registers and labels of every slot of the catalogue's devices, then their initial values,
    // unit addresses and polling state.
    explicit Estado_Supervisao(const Catalogo& catalogo);
    Estado_Supervisao(const Estado_Supervisao&) = delete;
    Estado_Supervisao& operator=(const Estado_Supervisao&) = delete;

    const Catalogo& catalogo() const { return catalogo_; }

    // ---- The slot tables (each field is indivisible: the two threads share them) -----------
    std::array<Read_Registro_Dic, DEFAULT_MAX_REGISTRE> Read_Regitro_RS485;
    std::array<Write_Registro_Dic, DEFAULT_MAX_REGISTRE> Write_Registro_RS485;
    // True for a read slot once the scan engine has stored a value read from the device since the
    // initial values were last put back; a value the panel acts on (the tap mirror) must be real.
    std::array<std::atomic<bool>, DEFAULT_MAX_REGISTRE> Lido_Do_Equipamento{};

    // ---- Flags and counters, by device number (entry 0 unused) ------------------------------
    // Raised by the scan thread and by operator handlers, cleared by the 10 ms dispatch; all
    // raised at start so the first tick draws everything.
    std::vector<std::atomic<bool>> Atualiza_Equipamento;
    // Raises device eq's refresh flag (nothing for a number outside the catalogue); any thread.
    void Marca_Atualizacao(int eq) {
        if (eq >= 1 && static_cast<std::size_t>(eq) < Atualiza_Equipamento.size())
            Atualiza_Equipamento[static_cast<std::size_t>(eq)].store(true);
    }
    std::vector<Contadores_Msg> Contadores_Equipamento;

    // ---- Polling ----------------------------------------------------------------------------
    // Scan flag: the scan loop runs while it is true.
    std::atomic<bool> Set_Scan_Equipamento{false};
    // Unit address the scan engine last selected.
    std::atomic<int> Eddress_Show{1};
    // Budget of read-pass restarts for pending writes.
    std::atomic<int> Retry_write{3};
    // The line as a whole does not answer (the scan engine's verdict: no unit answered in a row of
    // reads of more than one unit, or no device of the gateway's image answered): every device is
    // not live at once, whatever its last reads.
    std::atomic<bool> Linha_Sem_Resposta{false};
    // Duration of the last whole polling cycle, ms (0 until one has been measured in this task).
    std::atomic<std::int64_t> Ciclo_ms{0};

    Qualidade_Valores qualidade;
    Fluxo_Amostras amostras;

    // ---- Operations ---------------------------------------------------------------------------
    // Queue a write: value, 3 retries, then the flag (last, so the scan thread never sees the flag
    // before the value), then the device's refresh flag. A pending write in the same slot is
    // replaced. With `mostrar`, also stores it in the read slot of the same index so the panel
    // shows it until the device is read again.
    void Enfileira_Escrita(int slot_write, Numero valor, int eq);
    void Enfileira_Escrita(int slot_write, Numero valor, int eq, Numero mostrar);
    // The same for a write the program makes by itself (the tap mirror), which is no operator's.
    void Enfileira_Escrita_Automatica(int slot_write, Numero valor, int eq, Numero mostrar);
    // Called (GUI thread) for every write an operator queues: the journal records it.
    std::function<void(int slot_write, Numero valor, int eq)> ao_pedir_escrita;
    // Called (GUI thread) with a message the operator must see where he looks (the main window's
    // status bar): an entry refused, a write given up. UTF-8.
    std::function<void(const std::string& texto)> ao_avisar_operador;

    // Every device's initial values (and the pause before each read where its description sets
    // one), then every device's unit address: at start and at every stop of polling.
    void Configura_Valores_Iniciais();
    void Configura_Endereco_Equipamento();
    // Polling of device eq's read slots on or off; the consumers of the samples learn of it.
    // Switched on again, its values are live only once read anew.
    void Desabilita_leitura(int eq, bool Status);
    bool Leitura_Habilitada(int eq) const;
    // Pause before each read of device eq's slots, seconds.
    void Configura_Sleep(int eq, double Tempo);

    // A device's values are live while polling runs and the latest read of every one of its
    // enabled read slots in the running task succeeded. A device with no enabled slot is never live.
    // A device that answered nothing for longer than its expected period (Periodo_Esperado_ms) is
    // not live either, even before its next read fails; nor is any while the line does not answer.
    // A slot whose latest read was answered with a bad value (Valor_Ruim) does not make its
    // device not live: that value alone is bad.
    bool Equipamento_Vivo(int eq) const;
    bool Equipamento_Vivo(int eq, std::int64_t agora_ms) const;
    // How long a device may go without answering while polling runs: one measured cycle with half
    // a cycle and 2 s of margin; 0 (no limit) until a cycle has been measured.
    std::int64_t Periodo_Esperado_ms() const;
    // Newest answer of the device to a read (good or bad value), ms; 0 when none.
    std::int64_t Ultima_Resposta_Equipamento(int eq) const;
    // A device none of whose read slots is enabled is not polled (switched off in the statistics
    // window): not live, and not a communication failure either.
    bool Equipamento_Desativado(int eq) const;
    // Newest good read of the device's slots (ms, wall clock); 0 when none.
    std::int64_t Ultima_Leitura_Boa_Equipamento(int eq) const;
    // The device whose unit address is `endereco`; 0 when none.
    int Equipamento_Do_Endereco(int endereco) const { return catalogo_.Equipamento_Do_Endereco(endereco); }
    int Total_Equipamentos() const { return catalogo_.Total_Equipamentos(); }

  private:
    void Enfileira(int slot_write, Numero valor, int eq);

    const Catalogo& catalogo_;
};

// Wall clock in seconds.
double get_Time();
