/*
 * Writes the recorded points of the chosen slots over a stretch of time as one CSV table, with a
 * value and a quality column per slot. The points are read first and their times merged into one
 * sorted list that gives the rows. Each series is then walked along that list, so a slot without a
 * point at a row's time shows its latest earlier one. The outcome comes back as text: empty on
 * success, else a message to show.
 */
#include "Exporta_CSV.h"

#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <limits>

#include "Ferramentas_Texto.h"

namespace {

// Quotes inside a quoted field are doubled, so a"b becomes "a""b".
QString Campo(const QString& texto) {
    if (!texto.contains(QLatin1Char(',')) && !texto.contains(QLatin1Char('"')) && !texto.contains(QLatin1Char('\n')))
        return texto;
    QString t = texto;
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString Tempo_ISO(std::int64_t t_ms) { return QString::fromStdString(Texto_Tempo_ISO(t_ms)); }

}  // namespace

QString Titulo_Valor(const Catalogo& catalogo, int slot) {
    const Valor_Catalogo& c = catalogo.Slot(slot);
    QString t = QString::fromUtf8(catalogo.Equipamento(c.equipamento).nome) +
                QStringLiteral(" - ") + QString::fromUtf8(c.grandeza);
    if (c.unidade && *c.unidade) t += QStringLiteral(" (") + QString::fromUtf8(c.unidade) + QLatin1Char(')');
    return t;
}

QString Texto_Qualidade_Csv(Qualidade q) {
    switch (q) {
        case Qualidade::Boa:
            return QStringLiteral("Boa");
        case Qualidade::Falha:
            return QStringLiteral("Falha");
        case Qualidade::Sem_Leitura:
        default:
            return QStringLiteral("Sem leitura");
    }
}

QString Exporta_CSV(const Catalogo& catalogo, const Historico& historico, const std::vector<int>& escolhidos, std::int64_t t0_ms,
                    std::int64_t t1_ms, const QString& arquivo) {
    if (escolhidos.empty()) return QStringLiteral("Nenhum valor escolhido para exportar.");
    if (arquivo.isEmpty()) return QStringLiteral("Nenhum arquivo indicado.");
    if (t1_ms < t0_ms) std::swap(t0_ms, t1_ms);

    // Each value's points over the stretch, the one before it included (the state at its start).
    std::vector<std::vector<Ponto_Historico>> series(escolhidos.size());
    std::vector<std::int64_t> tempos;
    for (std::size_t i = 0; i < escolhidos.size(); ++i) {
        historico.Le(escolhidos[i], t0_ms, t1_ms, [&](const Ponto_Historico& p) { series[i].push_back(p); });
        // A point before the stretch makes no row of its own. With t0_ms = 1000 and points at 900
        // and 1200, only 1200 becomes a row.
        for (const Ponto_Historico& p : series[i])
            if (p.t_ms >= t0_ms && p.t_ms <= t1_ms) tempos.push_back(p.t_ms);
    }
    std::sort(tempos.begin(), tempos.end());
    tempos.erase(std::unique(tempos.begin(), tempos.end()), tempos.end());

    // QSaveFile replaces the target only on commit(), so a failed export leaves an earlier file as
    // it was.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Text))
        return QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString());
    QTextStream texto(&saida);
    texto.setCodec("UTF-8");
    texto << "tempo";
    for (int slot : escolhidos) texto << ',' << Campo(Titulo_Valor(catalogo, slot)) << ',' << Campo(Titulo_Valor(catalogo, slot) + QStringLiteral(" qualidade"));
    texto << '\n';

    // For each series, how many of its points lie at or before the row's time. Rows ascend, so the
    // count only moves forward: with points at 900, 1200 and 1500, row 1300 stops at 2 and shows
    // s[1], the point at 1200.
    std::vector<std::size_t> proximo(escolhidos.size(), 0);
    for (std::int64_t t : tempos) {
        texto << Tempo_ISO(t);
        for (std::size_t i = 0; i < escolhidos.size(); ++i) {
            const auto& s = series[i];
            std::size_t& k = proximo[i];
            while (k < s.size() && s[k].t_ms <= t) ++k;
            QString valor, qualidade = Texto_Qualidade_Csv(Qualidade::Sem_Leitura);
            if (k > 0) {
                const Ponto_Historico& p = s[k - 1];
                qualidade = Texto_Qualidade_Csv(p.qualidade);
                // Otherwise the value cell stays empty and the quality cell still tells the
                // point's state.
                if (p.qualidade == Qualidade::Boa && Valor_Engenharia(catalogo.Slot(escolhidos[i]), p.bruto))
                    valor = QString::fromStdString(Texto_Valor(catalogo.Slot(escolhidos[i]), static_cast<double>(p.bruto)));
            }
            texto << ',' << valor << ',' << qualidade;
        }
        texto << '\n';
    }
    // Text still buffered in the stream must reach the file before commit() closes it.
    texto.flush();
    if (texto.status() != QTextStream::Ok || !saida.commit())
        return QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString());
    return QString();
}
