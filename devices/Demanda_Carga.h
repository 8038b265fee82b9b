// The main panel's load demand: the bar that follows the Kalder's load step and its two buttons,
// which queue the demand commands (four writes each, to the Lumo, the Kalder and both Tavix
// relays). It finds the devices and slots it needs in the catalogue, by the devices' identifiers
// and the registers' names, so no screen has to know another device's slots.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "Defaut_Setup.h"

class Marca_Qualidade;
class QProgressBar;
class QPushButton;
class QWidget;

class Demanda_Carga {
  public:
    // A device or register it needs that the catalogue lacks is a programming error
    // (std::invalid_argument, saying which).
    explicit Demanda_Carga(Estado_Supervisao& estado);
    ~Demanda_Carga();
    Demanda_Carga(const Demanda_Carga&) = delete;
    Demanda_Carga& operator=(const Demanda_Carga&) = delete;

    // The main panel exists: the bar, its two buttons (wired here) and the section that carries
    // the quality mark of the load step.
    void Liga(QProgressBar* barra, QPushButton* aumenta, QPushButton* abaixa, QWidget* secao);
    // The bar shows the load step; the buttons are off while it is not live, "down" at step 0 and
    // "up" at the highest step.
    void Mostra();
    // The buttons' commands; nothing is queued while the load step is not live.
    void AumentaCarga();
    void AbaixaCarga();
    // The load step is read and its device live: ground for a command.
    bool Viva() const;

    // Where a register sits: its device and its slot.
    struct Lugar {
        int equipamento;
        int slot;
    };
    // The read slot of register `registro` of the device with identifier `equipamento`, or the
    // write slot of that name (a row that carries a write).
    static Lugar Leitura(const Catalogo& catalogo, std::string_view equipamento, std::string_view registro);
    static Lugar Escrita(const Catalogo& catalogo, std::string_view equipamento, std::string_view escrita);

  private:
    struct Comando {
        Lugar lugar;
        long sobe;   // value queued by "up"
        long desce;  // value queued by "down"
    };
    void Enfileira(bool sobe);

    Estado_Supervisao& estado_;
    const Lugar passo_;  // the Kalder's load step
    const std::array<Comando, 4> comandos_;
    QProgressBar* barra_ = nullptr;
    QPushButton* aumenta_ = nullptr;
    QPushButton* abaixa_ = nullptr;
    std::unique_ptr<Marca_Qualidade> marca_;
};
