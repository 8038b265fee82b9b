// The program's store on disk: the event journal, the alarms' states and the trends history, in
// one SQLite file in the data folder, so a restart shows what happened before it.
//
// One thread writes, fed by bounded queues (events, alarm states, the history's records), in
// batched transactions: nobody who hands it something waits for the disk. Queries read through a
// connection of their own, from any thread. A file that cannot be written (locked by another
// process, read-only, a full disk) gives one console line and a state the alarm window shows;
// everything keeps working in memory, what is queued waits, and the file is tried again. A corrupt
// file is moved aside (renamed with the time) and a new one started with the alarm states it still
// gives; it is never overwritten. One writer per data folder: a second store on the same folder
// (another program) finds its lock held and writes nothing until it is free. Closing leaves the
// one file, complete: no WAL beside it.
//
// The history on disk: each slot's records exactly as the in-memory history stores them (8 bytes:
// ms since the block's start, register value or gap mark), committed once a second as a batch of
// all slots, gathered every ten minutes into one block per slot. A restart closes every slot's
// series with a gap, so no line is drawn across it. No Qt here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Alarme.h"
#include "Historico.h"

struct Config_Banco {
    static constexpr std::int64_t DIA_MS = 86'400'000;

    std::string pasta;                    // the data folder (made when missing)
    std::string arquivo = "norvex.db";    // the file's name in it

    // Journal: the oldest events go once either bound is passed.
    std::int64_t retencao_eventos_ms = 365 * DIA_MS;
    std::int64_t max_eventos = 1'000'000;
    // History: the oldest blocks go once either bound is passed (bytes of records).
    std::int64_t retencao_historico_ms = 30 * DIA_MS;
    std::uint64_t max_bytes_historico = 4ull * 1024 * 1024 * 1024;

    // History committed at least this often: what a killed program may lose.
    int intervalo_historico_ms = 1000;
    // Batches gathered into one block per slot this often.
    int consolidacao_ms = 600'000;
    // Queues: beyond these, what comes is dropped and counted (the journal says how many).
    std::size_t capacidade_eventos = 100'000;
    std::size_t capacidade_historico = 1'000'000;  // records
    // A lock held by another process is waited for this long at each attempt.
    int espera_bloqueio_ms = 2000;
    // A file that failed is tried again this often.
    int nova_tentativa_ms = 5000;

    // Wall clock in ms since the epoch (the system's when empty) and console (Escreve_Console
    // when empty); tests replace them.
    std::function<std::int64_t()> relogio;
    std::function<void(const std::string&)> console;
};

struct Filtro_Eventos {
    int equipamento = -1;  // device number; -1 every device
    std::int64_t desde_ms = INT64_MIN;
    std::int64_t ate_ms = INT64_MAX;  // both inclusive
    // A piece of the text, detail, device name or user; case and accents do not matter.
    std::string texto;
    std::size_t limite = 1000;  // newest first, at most this many; 0 for all
};

struct Resultado_Eventos {
    std::vector<Evento> eventos;  // newest first
    std::string erro;             // empty when the query ran; else why not, for the operator
    // While the file is not written, the query gives what the file holds and what waits to be
    // written: this many of the events had not been written when asked (0 while writing works).
    // When the file cannot be read either, `erro` says why and the events are those alone.
    std::size_t na_memoria = 0;
};

struct Estado_Banco {
    bool gravando = true;  // false while a fault keeps the file from being written
    std::string falha;     // the fault, for the operator (empty when writing)
    std::string aviso;     // something the operator should know although writing works (a corrupt file moved aside)
};

struct Numeros_Banco {
    std::uint64_t eventos_gravados = 0;     // events committed since the store was made
    std::uint64_t eventos_perdidos = 0;     // dropped because the queue was full
    std::uint64_t registros_perdidos = 0;   // history records dropped because the queue was full
    std::int64_t eventos_no_arquivo = 0;
    std::uint64_t bytes_historico = 0;      // of records on disk
};

class Banco_Dados {
  public:
    // Opens the file (creates folder and file when missing) and starts the writing thread. A
    // file that cannot be opened leaves the store in fault, trying again; it never throws.
    explicit Banco_Dados(Config_Banco config);
    // Detaches the history, writes what is queued (if the file allows) and closes: the WAL is
    // moved into the file and deleted, the folder's lock let go.
    ~Banco_Dados();
    Banco_Dados(const Banco_Dados&) = delete;
    Banco_Dados& operator=(const Banco_Dados&) = delete;

    // ---- Journal ----
    // Any thread; never waits for the disk. The event's number in the order given (Eventos_Gravados
    // reaches it once it is committed), or 0 when the queue was full and it was dropped.
    std::uint64_t Acrescenta_Evento(const Evento& e);
    // A batch under one lock; the number of the last one kept (0 when none was).
    std::uint64_t Acrescenta_Eventos(const std::vector<Evento>& eventos);
    // Every event numbered up to this one is committed.
    std::uint64_t eventos_gravados() const;
    // Waits until event `numero` is committed; false after `espera_ms`.
    bool Espera_Evento(std::uint64_t numero, int espera_ms) const;
    // While the file is not written: what it holds and what waits to be written (na_memoria).
    Resultado_Eventos Consulta_Eventos(const Filtro_Eventos& filtro) const;
    // Writes what the query gives (its limit included; 0 for all) as CSV: UTF-8, a header row,
    // the time as the trends export writes it. Empty on success, else why not (nothing written).
    std::string Exporta_Eventos_CSV(const Filtro_Eventos& filtro, const std::string& arquivo) const;

    // ---- Alarm states ----
    // Any thread; the newest state of an alarm replaces any older one still queued.
    void Grava_Situacao(const Situacao_Alarme& s);
    void Grava_Situacoes(const std::vector<Situacao_Alarme>& situacoes);
    // Every alarm's state as committed (at start: as the program left them).
    std::vector<Situacao_Alarme> Carrega_Situacoes() const;

    // ---- History ----
    // Replaces what `h` holds with the records on disk of blocks that end at or after `desde_ms`,
    // every slot's series ending in a gap. Call it before Liga_Historico. The number of records
    // restored, or -1 when the file could not be read.
    std::int64_t Carrega_Historico(Historico& h, std::int64_t desde_ms) const;
    // From now on, what `h` stores is also written here. `h` must outlive the attachment (the
    // destructor detaches).
    void Liga_Historico(Historico& h);
    void Desliga_Historico();

    // ---- State ----
    Estado_Banco Estado() const;
    Numeros_Banco Numeros() const;
    const std::string& caminho() const;
    // Waits until everything handed over before the call (the history's newest records included)
    // is committed; false after `espera_ms` (a fault keeps them queued).
    bool Sincroniza(int espera_ms = 5000);

  private:
    struct Nucleo;
    std::unique_ptr<Nucleo> n_;
};
