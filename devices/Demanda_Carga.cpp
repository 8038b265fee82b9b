/*
 * Shows the load step read from one device and sends a step up or down as four writes to several
 * devices. Construction resolves every slot by name in the catalogue and throws when a name is
 * missing. After Liga, Mostra keeps the bar and buttons in line with the reading, and a click
 * passes through Enfileira, which queues the commands. Viva gates both ways.
 */
#include "Demanda_Carga.h"

#include <QProgressBar>
#include <QPushButton>
#include <stdexcept>
#include <string>

#include "Marca_Qualidade.h"

namespace {

// Highest step of the load demand.
constexpr long long CARGA_MAXIMA = 6;

// Names in the descriptions may be null, and building a string_view from a null pointer is
// undefined.
bool Igual(const char* a, std::string_view b) {
    return a != nullptr && std::string_view(a) == b;
}

const Descricao_Equipamento& Do_Identificador(const Catalogo& catalogo, std::string_view equipamento) {
    for (const Descricao_Equipamento* d : catalogo.equipamentos())
        if (Igual(d->nome_ascii, equipamento)) return *d;
    throw std::invalid_argument("the load demand needs a device \"" + std::string(equipamento) +
                                "\", which the catalogue lacks");
}

// Being noreturn, it lets the lookups below end without a return value.
[[noreturn]] void Sem_Registro(std::string_view equipamento, std::string_view registro) {
    throw std::invalid_argument("the load demand needs register " + std::string(registro) + " of \"" +
                                std::string(equipamento) + "\", which its description lacks");
}

void Habilita(QPushButton* b, bool habilitado) {
    if (b->isEnabled() != habilitado) b->setEnabled(habilitado);
}

}  // namespace

Demanda_Carga::Lugar Demanda_Carga::Leitura(const Catalogo& catalogo, std::string_view equipamento,
                                            std::string_view registro) {
    const Descricao_Equipamento& d = Do_Identificador(catalogo, equipamento);
    // A register's slot is its position added to the device's first slot: first slot 40 and index
    // 3 give 43.
    for (std::size_t i = 0; i < d.n_registros; ++i)
        if (Igual(d.registros[i].nome, registro)) return {d.numero, d.primeiro_slot + static_cast<int>(i)};
    Sem_Registro(equipamento, registro);
}

Demanda_Carga::Lugar Demanda_Carga::Escrita(const Catalogo& catalogo, std::string_view equipamento,
                                            std::string_view escrita) {
    const Descricao_Equipamento& d = Do_Identificador(catalogo, equipamento);
    // Matches the name of the write, yet gives the slot of the register row that holds it.
    for (std::size_t i = 0; i < d.n_registros; ++i)
        if (Igual(d.registros[i].escrita.nome, escrita))
            return {d.numero, d.primeiro_slot + static_cast<int>(i)};
    Sem_Registro(equipamento, escrita);
}

// The four commands, in the order they are queued.
Demanda_Carga::Demanda_Carga(Estado_Supervisao& estado)
    : estado_(estado),
      passo_(Leitura(estado.catalogo(), "kalder", "ST_PERCENTO")),
      comandos_{{{Escrita(estado.catalogo(), "lumo", "NIVEL"), 2, 1},
                 {Escrita(estado.catalogo(), "kalder", "TEMP_S1"), 1, 2},
                 {Escrita(estado.catalogo(), "tavix_tr1", "TAP"), 2, 4},
                 {Escrita(estado.catalogo(), "tavix_tr2", "TAP"), 2, 4}}} {}

// Defined here, where Marca_Qualidade is a complete type, so that marca_ can be destroyed.
Demanda_Carga::~Demanda_Carga() = default;

// The click handlers capture this object, so it must outlive `secao` or the buttons.
void Demanda_Carga::Liga(QProgressBar* barra, QPushButton* aumenta, QPushButton* abaixa, QWidget* secao) {
    barra_ = barra;
    aumenta_ = aumenta;
    abaixa_ = abaixa;
    marca_ = std::make_unique<Marca_Qualidade>();
    marca_->Adiciona(secao);
    QObject::connect(aumenta_, &QPushButton::clicked, secao, [this] { AumentaCarga(); });
    QObject::connect(abaixa_, &QPushButton::clicked, secao, [this] { AbaixaCarga(); });
}

// Both are required: a device that answers may still have a bad reading in this one slot.
bool Demanda_Carga::Viva() const {
    return estado_.Equipamento_Vivo(passo_.equipamento) &&
           estado_.qualidade.Do_Slot(passo_.slot) == Qualidade::Boa;
}

void Demanda_Carga::Mostra() {
    if (barra_ == nullptr) return;
    const bool viva = Viva();
    marca_->Mostra(viva, viva ? 0 : estado_.Ultima_Leitura_Boa_Equipamento(passo_.equipamento));
    const long long carga = estado_.Read_Regitro_RS485[passo_.slot].Value.toInt();
    if (barra_->value() != carga) barra_->setValue(static_cast<int>(carga));
    // At step 0 only raising is offered, at 6 only lowering, between them both; without a live
    // reading neither.
    Habilita(abaixa_, viva && carga != 0);
    Habilita(aumenta_, viva && carga < CARGA_MAXIMA);
}

void Demanda_Carga::AumentaCarga() {
    Enfileira(true);
}

void Demanda_Carga::AbaixaCarga() {
    Enfileira(false);
}

// Checks again at the click, since the buttons only reflect the last Mostra. The step limits are
// kept by the button states, not here.
void Demanda_Carga::Enfileira(bool sobe) {
    if (!Viva()) return;  // a step that is not live is no ground for a command
    for (const Comando& c : comandos_)
        estado_.Enfileira_Escrita(c.lugar.slot, sobe ? c.sobe : c.desce, c.lugar.equipamento);
}
