// The alarm window: the alarm list (active alarms first by severity then time, unacknowledged
// ones marked so they stand out; acknowledge one or all, shelve for a while with a reason) with the
// alarm flood figures, and the event journal (filtered by device, period and text, exported to
// CSV). Reads snapshots of the alarm service; acts through it with the operator's login name.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Catalogo.h"
#include "Servico_Alarmes.h"

// The setting that switches the tone of new alarms on and off (on unless the operator said).
inline constexpr const char* CHAVE_SOM_ALARMES = "alarmes/som";
// Where the last export went (the next one starts there).
inline constexpr const char* CHAVE_PASTA_EXPORTACAO = "alarmes/pasta_exportacao";

class Banco_Dados;
class Diario_Recente;
class QMainWindow;
class QTimer;
class Ui_Janela_Alarmes;
class Modelo_Lista_Alarmes;
class Modelo_Eventos;
struct Filtro_Eventos;

class Janela_Alarmes {
  public:
    // `banco` may be null (no store: the journal shows the lines kept in memory).
    Janela_Alarmes(Servico_Alarmes& alarmes, Banco_Dados* banco, const Diario_Recente& recentes,
                   const Catalogo& catalogo, std::string usuario);
    ~Janela_Alarmes();
    Janela_Alarmes(const Janela_Alarmes&) = delete;
    Janela_Alarmes& operator=(const Janela_Alarmes&) = delete;

    QMainWindow* janela() const;
    // Shows the window (in front), the list and the journal as they stand now.
    void Abre();
    // The list, the figures and the store's mark, when anything changed; the journal too, at most
    // once a second, when it is in front. Runs on its own timer while the window is open.
    void Atualiza();

    // The operator's actions, on the rows selected in the list.
    void Reconhece_Selecionados();
    void Reconhece_Todos();
    void Suspende_Selecionados();  // for the chosen duration, with the typed reason
    void Retira_Suspensao_Selecionados();
    // The journal with the filter's device, period and text. The store is queried on a thread of
    // its own (a text search over a year of events takes seconds); the table shows the answer
    // when it comes. Consultando() is true meanwhile.
    void Filtra_Eventos();
    bool Consultando() const;
    // Writes the filtered journal as CSV, off the GUI thread too; `fim` gets the outcome (empty on
    // success, else why not) on the GUI thread.
    void Exporta_Eventos(const QString& arquivo, std::function<void(const QString&)> fim);

    // Which alarms the list shows: the ones that need the operator (active, unacknowledged or
    // shelved: "Ativos e não reconhecidos", where the window opens) or every alarm ("Todos").
    enum class Vista { Ativos_Nao_Reconhecidos, Todos };
    void Define_Vista(Vista v);
    Vista vista_atual() const { return vista_; }
    // What "Silenciar" does (the main window's notice of new alarms).
    void Ao_Silenciar(std::function<void()> silenciar) { silenciar_ = std::move(silenciar); }
    // Where the export dialog starts: the last folder used, else the user's documents.
    static QString Pasta_Exportacao();

    // Durations the operator may shelve an alarm for.
    static const std::vector<std::pair<QString, std::int64_t>>& Duracoes();

  private:
    std::vector<std::string> Selecionados() const;
    Filtro_Eventos Filtro() const;
    // The journal lines kept in memory the filter gives (no store, or a file that cannot be read).
    void Mostra_Da_Memoria(const Filtro_Eventos& f);
    void Mostra_Figuras();
    void Monta_Menus();
    void Alarga_Colunas();

    Servico_Alarmes& alarmes_;
    Banco_Dados* banco_;
    const Diario_Recente& recentes_;
    const Catalogo& catalogo_;
    const std::string usuario_;
    std::unique_ptr<QMainWindow> janela_;
    std::unique_ptr<Ui_Janela_Alarmes> ui_;
    std::unique_ptr<Modelo_Lista_Alarmes> lista_;
    std::unique_ptr<Modelo_Eventos> eventos_;
    std::unique_ptr<QTimer> relogio_;
    struct Trabalhos;
    std::unique_ptr<Trabalhos> trabalhos_;  // queries and exports on their way
    std::uint64_t versao_mostrada_ = ~0ull;
    std::int64_t eventos_consultados_ms_ = 0;
    bool eventos_sujos_ = true;
    Vista vista_ = Vista::Ativos_Nao_Reconhecidos;
    std::function<void()> silenciar_;
    std::vector<int> largura_minima_;
    QString arquivo_exportado_;  // the file the export on its way writes  // of the list's columns, from sample texts
};
