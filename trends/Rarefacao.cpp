#include "Rarefacao.h"

#include <algorithm>
#include <limits>

Rarefacao::Rarefacao(std::int64_t t0_ms, std::int64_t t1_ms, int colunas)
    : t0_(t0_ms),
      colunas_por_ms_(static_cast<double>(std::max(colunas, 1)) /
                      static_cast<double>(std::max<std::int64_t>(t1_ms - t0_ms, 1))),
      colunas_(std::max(colunas, 1)) {}

int Rarefacao::Coluna(std::int64_t t) const {
    const double c = std::floor(static_cast<double>(t - t0_) * colunas_por_ms_);
    if (c < 0) return -1;
    if (c >= colunas_) return colunas_;
    return static_cast<int>(c);
}

void Rarefacao::Poe_Fora_Da_Coluna(std::int64_t t_ms, double y) {
    if (std::isnan(y)) {
        Fecha_Coluna();
        // One NaN is enough to break the line; a second one in a row adds nothing.
        if (saida_.empty() || !std::isnan(saida_.back().y)) saida_.push_back({t_ms, y});
        return;
    }
    const int c = Coluna(t_ms);
    if (c != coluna_ || vazia_) {
        Fecha_Coluna();
        coluna_ = c;
        vazia_ = false;
        primeiro_ = menor_ = maior_ = ultimo_ = {t_ms, y};
        Limites_Da_Coluna(t_ms);
        return;
    }
    if (y < menor_.y) menor_ = {t_ms, y};
    if (y > maior_.y) maior_ = {t_ms, y};
    ultimo_ = {t_ms, y};
}

void Rarefacao::Limites_Da_Coluna(std::int64_t t) {
    // The times of the open column, found with the same rounding as Coluna() so a point is
    // never put in a column Coluna() would not give it.
    // Points come in time order: the column is open from t on.
    inicio_ = t;
    if (coluna_ < 0) {
        fim_ = t0_;
    } else if (coluna_ >= colunas_) {
        fim_ = std::numeric_limits<std::int64_t>::max();
    } else {
        fim_ = t0_ + static_cast<std::int64_t>(std::ceil(static_cast<double>(coluna_ + 1) / colunas_por_ms_));
        while (fim_ > t && Coluna(fim_ - 1) > coluna_) --fim_;
        while (Coluna(fim_) <= coluna_) ++fim_;
    }
}

void Rarefacao::Fecha_Coluna() {
    if (vazia_) return;
    vazia_ = true;
    inicio_ = fim_ = 0;
    Ponto p[4] = {primeiro_, menor_, maior_, ultimo_};
    std::sort(p, p + 4, [](const Ponto& a, const Ponto& b) { return a.t < b.t; });
    for (int i = 0; i < 4; ++i) {
        // The same point picked twice (first and lowest, say) is drawn once.
        if (i > 0 && p[i].t == p[i - 1].t && p[i].y == p[i - 1].y) continue;
        saida_.push_back(p[i]);
    }
}

void Rarefacao::Termina(std::vector<double>& x, std::vector<double>& y) {
    Fecha_Coluna();
    x.clear();
    y.clear();
    x.reserve(saida_.size());
    y.reserve(saida_.size());
    for (const Ponto& p : saida_) {
        x.push_back(static_cast<double>(p.t) / 1000.0);
        y.push_back(p.y);
    }
    saida_.clear();
    coluna_ = INT32_MIN;
}
