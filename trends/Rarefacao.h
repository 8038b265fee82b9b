// Thins a curve to the width of the plot before it is drawn: per pixel column at most its first,
// lowest, highest and last points, in time order, so the drawn line covers exactly the pixels the
// full curve would. A gap (a NaN value) is kept as it is: no line is drawn across it. No widgets.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

class Rarefacao {
  public:
    // Columns over [t0_ms, t1_ms]; points outside fall in one column on each side.
    Rarefacao(std::int64_t t0_ms, std::int64_t t1_ms, int colunas);

    // Points in time order; y NaN opens a gap.
    void Poe(std::int64_t t_ms, double y) {
        // Most points fall in the open column: two comparisons and the extremes.
        if (t_ms >= inicio_ && t_ms < fim_ && !std::isnan(y)) {
            if (y < menor_.y) menor_ = {t_ms, y};
            if (y > maior_.y) maior_ = {t_ms, y};
            ultimo_ = {t_ms, y};
            return;
        }
        Poe_Fora_Da_Coluna(t_ms, y);
    }
    // The thinned curve: x in seconds since the epoch (the plot's time keys), y (NaN at gaps).
    // Empties the thinning for another curve over the same columns.
    void Termina(std::vector<double>& x, std::vector<double>& y);

  private:
    struct Ponto {
        std::int64_t t;
        double y;
    };
    int Coluna(std::int64_t t) const;
    void Poe_Fora_Da_Coluna(std::int64_t t_ms, double y);
    void Fecha_Coluna();
    void Limites_Da_Coluna(std::int64_t t);

    std::int64_t t0_;
    double colunas_por_ms_;
    int colunas_;
    int coluna_ = INT32_MIN;
    bool vazia_ = true;
    // Times of the open column: [inicio_, fim_) falls in coluna_; empty while none is open.
    std::int64_t inicio_ = 0, fim_ = 0;
    Ponto primeiro_{}, menor_{}, maior_{}, ultimo_{};
    std::vector<double>* x_ = nullptr;
    std::vector<double>* y_ = nullptr;
    std::vector<Ponto> saida_;
};
