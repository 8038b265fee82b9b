// How an operator tells a value that is not live from a live one: the device's sections (its frame
// on the main panel, its detail window) are washed out by a pale veil and carry a red
// "sem comunicação" mark, with the time of the last good read in a tooltip. A device that is not
// polled at all (switched off in the statistics window) is no communication failure: its sections
// are washed out in grey and carry a grey "desativado" mark. Live sections look exactly as they
// always did.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The veil over a section, or the mark on its top edge: always in place above the section and
// painted only while the section is not live, so a change of quality costs a repaint of the
// section's area, never a show or a hide. The veil lets every click through; so does the mark
// while it paints nothing.
class Folha_Marca : public QWidget {
  public:
    enum class Tipo { Veu, Marca };
    Folha_Marca(Tipo tipo, QWidget* pai);
    bool ativa() const { return ativa_; }
    void Ativa(bool ativa);
    // The look of a device that is not polled: grey, and the mark's own text.
    bool desativado() const { return desativado_; }
    void Desativado(bool desativado);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    const Tipo tipo_;
    bool ativa_ = false;
    bool desativado_ = false;
};

class Marca_Qualidade {
  public:
    Marca_Qualidade();
    ~Marca_Qualidade();
    Marca_Qualidade(const Marca_Qualidade&) = delete;
    Marca_Qualidade& operator=(const Marca_Qualidade&) = delete;

    // A widget that shows the device's values. The veil covers it and the mark sits on its top
    // edge at the right, both as its siblings.
    void Adiciona(QWidget* secao);
    // Shows the device as live or not; `ultima_ms` is its last good read (wall clock, ms; 0 none);
    // `desativado`: the device is not polled, so not live either. Does nothing when that is what
    // it already shows.
    void Mostra(bool vivo, std::int64_t ultima_ms, bool desativado = false);

    std::optional<bool> mostrado() const { return mostrado_; }
    bool desativado_mostrado() const { return desativado_; }
    // The tooltip a section shows now: why it is not live and since when; empty while live.
    // (The veil lets the mouse through; the section and its mark answer the tooltip request.)
    QString Dica() const;

    static constexpr double OPACIDADE = 0.45;   // how much of a section that is not live shows through
    static const char* const TEXTO_MARCA;       // "sem comunicação"
    static const char* const TEXTO_DESATIVADO;  // "desativado"
    static const char* const DICA_DESATIVADO;   // the tooltip of a device that is not polled
    // The tooltip of a section that is not live.
    static QString Texto_Dica(std::int64_t ultima_ms, std::int64_t agora_ms);

  private:
    struct Secao;
    std::vector<std::unique_ptr<Secao>> secoes_;
    std::optional<bool> mostrado_;
    std::int64_t ultima_mostrada_ = -1;
    bool desativado_ = false;
};
