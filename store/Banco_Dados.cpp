// The store's interface: what producers hand over (queued, never waiting for the disk), the
// history's attachment, the state for the alarm window. The writer thread and the queries are
// the core's (Nucleo_Banco.h).
#include "Nucleo_Banco.h"

// The writer thread starts last, once the folders exist, the database has been opened for writing
// and the first figures are taken.
Banco_Dados::Banco_Dados(Config_Banco config) : n_(std::make_unique<Nucleo>(std::move(config))) {
    if (!n_->cfg.pasta.empty()) {
        // Each missing folder of the path, as mkdir -p would.
        std::string p;
        // Runs one index past the end so that the last folder is made without a closing slash:
        // "a/b" makes "a", then "a/b". A leading slash leaves p empty and is skipped. The result
        // of mkdir is ignored, as the folder may already exist.
        for (std::size_t i = 0; i <= n_->cfg.pasta.size(); ++i) {
            if (i == n_->cfg.pasta.size() || n_->cfg.pasta[i] == '/') {
                if (!p.empty()) ::mkdir(p.c_str(), 0755);
            }
            if (i < n_->cfg.pasta.size()) p += n_->cfg.pasta[i];
        }
    }
    n_->Abre_Escrita();
    n_->Atualiza_Numeros();
    n_->escritor = std::thread([this] { n_->Executa(); });
}

// The history is detached first, so it stops handing over records. The stop flag is set under the
// mutex so that a writer about to wait cannot miss it, and the reading side closes only after the
// join.
Banco_Dados::~Banco_Dados() {
    Desliga_Historico();
    {
        std::lock_guard<std::mutex> trava(n_->m);
        n_->parar = true;
    }
    n_->trabalho.notify_all();
    n_->escritor.join();
    std::lock_guard<std::mutex> trava(n_->m_leitura);
    n_->leitura.Fecha();
}

std::uint64_t Banco_Dados::Acrescenta_Evento(const Evento& e) {
    std::uint64_t numero;
    {
        std::lock_guard<std::mutex> trava(n_->m);
        // Events the writer has in hand count towards the capacity too. A refused event is counted
        // as lost and returns 0.
        if (n_->fila_eventos.size() + n_->eventos_em_curso >= n_->cfg.capacidade_eventos) {
            ++n_->eventos_perdidos;
            return 0;
        }
        // Numbered and queued under one lock, so queue order is number order.
        numero = n_->proximo_numero++;
        n_->fila_eventos.emplace_back(numero, e);
    }
    n_->trabalho.notify_one();
    return numero;
}

// Returns the number of the last event accepted, or 0 if none was; each refused one is counted.
std::uint64_t Banco_Dados::Acrescenta_Eventos(const std::vector<Evento>& eventos) {
    std::uint64_t ultimo = 0;
    {
        std::lock_guard<std::mutex> trava(n_->m);
        for (const Evento& e : eventos) {
            if (n_->fila_eventos.size() + n_->eventos_em_curso >= n_->cfg.capacidade_eventos) {
                ++n_->eventos_perdidos;
                continue;
            }
            ultimo = n_->proximo_numero++;
            n_->fila_eventos.emplace_back(ultimo, e);
        }
    }
    n_->trabalho.notify_one();
    return ultimo;
}

std::uint64_t Banco_Dados::eventos_gravados() const { return n_->gravados.load(); }

// False on timeout. Number 0 is satisfied at once.
bool Banco_Dados::Espera_Evento(std::uint64_t numero, int espera_ms) const {
    std::unique_lock<std::mutex> trava(n_->m);
    return n_->gravado.wait_for(trava, std::chrono::milliseconds(espera_ms),
                                [&] { return n_->gravados.load() >= numero; });
}

void Banco_Dados::Grava_Situacao(const Situacao_Alarme& s) {
    {
        std::lock_guard<std::mutex> trava(n_->m);
        // Keyed by alarm: a newer state replaces one still queued, so only the latest waits to be
        // written.
        n_->fila_situacoes[s.id] = s;
    }
    n_->trabalho.notify_one();
}

void Banco_Dados::Grava_Situacoes(const std::vector<Situacao_Alarme>& situacoes) {
    {
        std::lock_guard<std::mutex> trava(n_->m);
        for (const Situacao_Alarme& s : situacoes) n_->fila_situacoes[s.id] = s;
    }
    n_->trabalho.notify_one();
}

void Banco_Dados::Liga_Historico(Historico& h) {
    std::lock_guard<std::mutex> trava(n_->m_ligacao);
    // Only one history is attached at a time; the former one loses its destination first.
    if (n_->historico && n_->historico != &h) n_->historico->Define_Destino(nullptr);
    n_->historico = &h;
    h.Define_Destino(n_.get());
}

void Banco_Dados::Desliga_Historico() {
    std::lock_guard<std::mutex> trava(n_->m_ligacao);
    if (n_->historico) n_->historico->Define_Destino(nullptr);
    n_->historico = nullptr;
}

Estado_Banco Banco_Dados::Estado() const {
    std::lock_guard<std::mutex> trava(n_->m_estado);
    return n_->estado;
}

Numeros_Banco Banco_Dados::Numeros() const {
    Numeros_Banco r;
    {
        std::lock_guard<std::mutex> trava(n_->m_estado);
        r = n_->numeros;
    }
    // Taken after m_estado is released, never nested. The live counters replace those of the
    // stored figures.
    std::lock_guard<std::mutex> trava(n_->m);
    r.eventos_gravados = n_->gravados.load();
    r.eventos_perdidos = n_->eventos_perdidos;
    r.registros_perdidos = n_->registros_perdidos;
    return r;
}

const std::string& Banco_Dados::caminho() const { return n_->caminho; }

bool Banco_Dados::Sincroniza(int espera_ms) {
    std::unique_lock<std::mutex> trava(n_->m);
    // Each caller waits for its own ticket. With tickets 5 and 6 pending, reaching 6 releases
    // both.
    const std::uint64_t alvo = ++n_->pedido_sincronia;
    n_->trabalho.notify_all();
    return n_->gravado.wait_for(trava, std::chrono::milliseconds(espera_ms),
                                [&] { return n_->sincronia_feita >= alvo; });
}
