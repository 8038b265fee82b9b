// Renders every window of the program into one folder, for review by eye: the main panel with
// the case live and with nothing live, every detail window on each of its tabs, the tool windows,
// the message windows and the relay signalling dialog, then the alarm window with alarms in each
// state and the alarm indicator of the menu bar. Not a test: scripts/pictures runs it.
//
//   norvex_pictures FOLDER
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <random>
#include <cstdio>
#include <memory>
#include <utility>

#include "Banco_Dados.h"
#include "Config_Port.h"
#include "Config_Time_Pull.h"
#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Historico.h"
#include "Janela_Alarmes.h"
#include "Janela_Tendencias.h"
#include "Lugar_Janelas.h"
#include "Aviso_Alarmes.h"
#include "Vista_Painel.h"
#include "Qualidade.h"
#include "Servico_Alarmes.h"
#include "Statistica_Lista.h"
#include "Tendencias.h"
#include "application.h"

namespace {

// Register values of a case at work (the raw values the devices send).
const std::pair<int, long> AMOSTRAS[] = {
    {Read_KALDER_RESF, 5},           {Read_KALDER_TEMP_S1, 1253},       {Read_KALDER_TEMP_S2, 1452},
    {Read_KALDER_TEMP_ENR1, 1601},   {Read_KALDER_TEMP_ENR2, 1612},     {Read_KALDER_TEMP_ENR3, 1594},
    {Read_KALDER_GRAD_FINAL_ENR1, 152}, {Read_KALDER_GRAD_FINAL_ENR2, 160}, {Read_KALDER_GRAD_FINAL_ENR3, 142},
    {Read_KALDER_CARGA_ENR1, 600},   {Read_KALDER_CARGA_ENR2, 612},     {Read_KALDER_CARGA_ENR3, 588},
    {Read_KALDER_COR_SEC_TC1, 2500}, {Read_KALDER_COR_SEC_TC2, 2480},   {Read_KALDER_COR_SEC_TC3, 2520},
    {Read_KALDER_COR_PRI_TC1, 1250}, {Read_KALDER_COR_PRI_TC2, 1240},   {Read_KALDER_COR_PRI_TC3, 1260},
    {Read_KALDER_ST_GR1, 5},         {Read_KALDER_ST_GR3, 28},          {Read_KALDER_ST_ATA, 4},
    {Read_KALDER_PERCENTO_ENR1, 8750}, {Read_KALDER_PERCENTO_ENR2, 6400}, {Read_KALDER_PERCENTO_ENR3, 9100},
    {Read_SOREL_RESF, 1},            {Read_SOREL_TEMP_S1, 1253},        {Read_SOREL_TEMP_S2, 1452},
    {Read_SOREL_TEMP_ENR, 1618},     {Read_SOREL_GRAD_FINAL, 166},      {Read_SOREL_CARGA, 57},
    {Read_SOREL_COR_SEC, 2500},      {Read_SOREL_COR_PRIM, 1250},       {Read_SOREL_ST_TAR1, 1},
    {Read_SOREL_ST_FAIL, 4},         {Read_LUMO_NIVEL, 1537},           {Read_LUMO_ALARME, 1},
    {Read_TAVIX1_ST_RELE_02, 1},     {Read_TAVIX1_FATOR_POT_A, 2950},   {Read_TAVIX1_TENSAO_SEC_A, 12750},
    {Read_TAVIX2_CORRENTE_SEC_B, 500}, {Read_OSTRA_TAP_ATUAL, 1007},    {Read_OSTRA_ST_FALHA, 1 | 16},
    {Read_OSTRA_TIPO_PARALELISMO, 2}, {Read_OSTRA_MODO_OPERACAO, 3},    {Read_QUELT_TAP_ATUAL, 1012},
    {Read_ZEFRA_GRANDEZA_S1, 1600},  {Read_ZEFRA_GRANDEZA_S2, 1450},    {Read_ZEFRA_GRANDEZA_S3, 4000},
    {Read_ZEFRA_ALARME_2, 2},        {Read_HYLO_ALARME, 1},             {Read_FIORA_TEMPERATURA, 2257},
    {Read_FIORA_ALARME, 1},          {Read_WEXA_READ_CORRENTE_RX, 12000},
};

class Fotografo {
  public:
    explicit Fotografo(QString pasta) : pasta_(std::move(pasta)) {}
    int falhas() const { return falhas_; }
    const QString& Pasta() const { return pasta_; }

    // The whole widget, as it is once pending events are handled.
    void Grava(QWidget* w, const QString& nome) { Grava_Recorte(w, QRect(0, 0, -1, -1), nome); }
    // Only the rectangle `r` of the widget (its own coordinates).
    void Grava_Recorte(QWidget* w, const QRect& r, const QString& nome) {
        QApplication::processEvents();
        const QString arquivo = pasta_ + "/" + nome + ".png";
        if (!w->grab(r).save(arquivo)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arquivo));
            ++falhas_;
        }
    }
    // The window as it opens, then each further tab of each of its tab bars.
    void Grava_Janela(QWidget* janela, const QString& nome) {
        janela->show();
        Grava(janela, nome);
        for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
            for (int i = 1; i < abas->count(); ++i) {
                abas->setCurrentIndex(i);
                Grava(janela, nome + "_" + abas->objectName() + "_" + QString::number(i));
            }
            abas->setCurrentIndex(0);
        }
    }

  private:
    QString pasta_;
    int falhas_ = 0;
};

// An hour of the case: the load of winding 1 steps up, oil and winding warm up behind it, the
// line voltage sags and the TAVIX TR1 raises its tap to bring it back; the TAVIX stops answering
// for four minutes (a gap in its curves).
void Grava_Tendencias(VisualizerApp& app, Fotografo& foto) {
    Historico& h = app.graficos().historia();
    const std::int64_t fim = Agora_ms();
    const std::int64_t inicio = fim - 60 * 60'000;
    double carga = 62, oleo = 55, enrolamento = 63, tensao = 127.0;
    int tap = 4;
    std::mt19937 ruido(3);
    auto ruido_de = [&ruido](double amplitude) {
        return amplitude * (static_cast<double>(ruido() % 2001) / 1000.0 - 1.0);
    };
    auto poe = [&h](int slot, std::int64_t t, long bruto, Qualidade q = Qualidade::Boa) {
        Amostra a;
        a.slot = slot;
        a.bruto = bruto;
        a.qualidade = q;
        a.t_ms = t;
        h.Acrescenta(a);
    };
    for (std::int64_t t = inicio; t <= fim; t += 2000) {
        const double min = static_cast<double>(t - inicio) / 60'000.0;
        const double alvo_carga = min < 18 ? 62 : (min < 44 ? 96 : 78);
        carga += (alvo_carga - carga) * 0.02 + ruido_de(0.12);
        oleo += ((38 + carga * 0.32) - oleo) * 0.0035;
        enrolamento += ((oleo + carga * 0.2) - enrolamento) * 0.012;
        // The voltage drops with the load; each tap step gives back about 0.8 V.
        tensao = 131.2 - carga * 0.06 + (tap - 4) * 0.8 + ruido_de(0.06);
        if (tensao < 126.2 && tap < 9) ++tap;
        if (tensao > 128.6 && tap > 1) --tap;
        poe(Read_KALDER_TEMP_S2, t, std::lround(1000 + oleo * 10));
        poe(Read_KALDER_TEMP_ENR1, t, std::lround(1000 + enrolamento * 10));
        poe(Read_KALDER_CARGA_ENR1, t, std::lround(carga * 10));
        const bool tavix_calado = min >= 30 && min < 34;
        poe(Read_TAVIX1_TENSAO_SEC_A, t, tavix_calado ? 0 : std::lround(tensao * 100),
            tavix_calado ? Qualidade::Falha : Qualidade::Boa);
        poe(Read_TAVIX1_TAP, t, tavix_calado ? 0 : 100 + tap, tavix_calado ? Qualidade::Falha : Qualidade::Boa);
    }
    if (auto* arquivo = app.janela_principal()->findChild<QMenu*>(QStringLiteral("menuFile")))
        for (QAction* a : arquivo->actions())
            if (a->text().remove(QLatin1Char('&')) == QString::fromUtf8("Tendências")) a->trigger();
    Janela_Tendencias* janela = app.graficos().janela();
    if (!janela) {
        std::fprintf(stderr, "the trends window did not open\n");
        return;
    }
    janela->resize(1280, 720);
    // Nothing checked yet: the plot says what to do.
    foto.Grava(janela, QStringLiteral("trends_empty"));
    for (int slot : {Read_KALDER_TEMP_S2, Read_KALDER_TEMP_ENR1, Read_KALDER_CARGA_ENR1, Read_TAVIX1_TENSAO_SEC_A,
                     Read_TAVIX1_TAP})
        janela->Seleciona(slot, true);
    for (QTreeWidgetItem* item : {janela->Item_Do_Slot(Read_KALDER_TEMP_S2), janela->Item_Do_Slot(Read_TAVIX1_TAP)})
        item->parent()->setExpanded(true);
    janela->Define_Periodo(Janela_Tendencias::Uma_Hora);
    QApplication::processEvents();
    janela->Posiciona_Cursor(inicio + 25 * 60'000);
    janela->Redesenha();
    foto.Grava(janela, QStringLiteral("trends"));
    // The exported picture: its title, no cursor line.
    janela->Pausa(true);
    const QString erro = janela->Exporta_PNG(foto.Pasta() + QStringLiteral("/trends_export.png"));
    if (!erro.isEmpty()) std::fprintf(stderr, "trends export: %s\n", qPrintable(erro));
    janela->Pausa(false);
}

// The alarms in each of their states, as an operator finds them some forty minutes into a
// shift: the alarm bits of the sample readings came in as reads, oldest first, and the Kalder has
// just tripped; the Lumo's low level came and went; the operator acknowledged two alarms and
// shelved the Zefra's pressure alarm; the Quelt stopped answering; the Wexa is switched off.
// Then the alarm window (the list, then the journal) and the indicator at the right end of the
// main window's menu bar.
void Grava_Alarmes(VisualizerApp& app, Fotografo& foto) {
    Estado_Supervisao& estado = app.estado();
    Servico_Alarmes& alarmes = app.alarmes();
    const std::int64_t agora = Agora_ms();
    const std::int64_t minuto = 60'000;
    const struct {
        int slot;
        long valor;
        std::int64_t antes_ms;
    } leituras[] = {
        {Read_ZEFRA_ALARME_2, 2, 41 * minuto},     {Read_LUMO_ALARME, 1, 33 * minuto},
        {Read_SOREL_ST_FAIL, 4, 27 * minuto},      {Read_LUMO_ALARME, 0, 21 * minuto},
        {Read_KALDER_ST_ATA, 4, 19 * minuto},      {Read_TAVIX1_ST_RELE_02, 1, 12 * minuto},
        {Read_HYLO_ALARME, 1, 8 * minuto},         {Read_OSTRA_ST_FALHA, 1 | 16, 5 * minuto},
        {Read_KALDER_ST_DTA, 4, 2 * minuto},
    };
    for (const auto& l : leituras) estado.amostras.Publica_Leitura_Boa(l.slot, l.valor, agora - l.antes_ms);
    // The Quelt has not answered for a quarter of a minute: its communication alarm is due.
    for (int slot : {Read_QUELT_TAP_ATUAL, Read_QUELT_TAP_FALHA})
        estado.amostras.Publica_Leitura_Falha(slot, 0, agora - 15'000);
    alarmes.Sincroniza();
    const std::string operador = "operador";
    alarmes.Reconhece("kalder/alarme_enrolamento_1", operador);
    alarmes.Reconhece("tavix_tr1/acionamento_rele_02", operador);
    alarmes.Suspende("zefra/alarme_pressao", 4 * 60 * minuto, "Sensor de pressão em manutenção", operador);
    alarmes.Sincroniza();
    if (app.banco() != nullptr) app.banco()->Sincroniza();

    // The indicator, as the next refresh tick writes it, at the right end of the menu bar. The menu
    // bar lays its corner out again only when it is resized, so a text that grew stays clipped until
    // then: a line says so. The picture is of a window as wide as a common screen (the offscreen
    // one is narrow); the resize lays the corner out.
    app.Manipula_Tela_Apresentacao();
    app.aviso()->Silencia();  // the steady red, not the blink's other half
    QMainWindow* principal = app.janela_principal();
    QMenuBar* menu = principal->menuBar();
    QApplication::processEvents();
    QWidget* canto = menu->cornerWidget(Qt::TopRightCorner);
    if (canto != nullptr && canto->width() < canto->sizeHint().width())
        std::fprintf(stderr, "the alarm indicator is clipped (%d of %d pixels) until the window is resized\n",
                     canto->width(), canto->sizeHint().width());
    principal->showNormal();
    principal->resize(1280, principal->height());
    QApplication::processEvents();
    const int largura = std::min(menu->width(), 720);
    foto.Grava_Recorte(menu, QRect(menu->width() - largura, 0, largura, menu->height()),
                       QStringLiteral("alarm_indicator"));

    // The window from its menu entry, wide enough for every column's title.
    if (auto* arquivo = app.janela_principal()->findChild<QMenu*>(QStringLiteral("menuFile")))
        for (QAction* a : arquivo->actions())
            if (a->objectName() == QLatin1String("action_Alarmes")) a->trigger();
    QMainWindow* janela = app.tela_alarmes().janela();
    janela->resize(1400, 560);
    app.tela_alarmes().Atualiza();
    janela->statusBar()->clearMessage();  // the journal count of the window's earlier picture
    foto.Grava(janela, QStringLiteral("alarm_window"));
    auto* abas = janela->findChild<QTabWidget*>(QStringLiteral("abas"));
    if (abas == nullptr) {
        std::fprintf(stderr, "the alarm window has no tabs\n");
        return;
    }
    abas->setCurrentIndex(1);
    app.tela_alarmes().Filtra_Eventos();
    QElapsedTimer espera;
    espera.start();
    while (app.tela_alarmes().Consultando() && espera.elapsed() < 10'000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    foto.Grava(janela, QStringLiteral("alarm_window_journal"));
    abas->setCurrentIndex(0);
    janela->close();
}

// The main window as a desk of each common size shows it (the window filling the screen), the
// panel fitted and at the form's size; then, on the smallest desk, every window as it opens over
// the main window, drawn where it opens on that screen (a picture of the whole screen).
void Grava_Mesas(VisualizerApp& app, Fotografo& foto, const QString& pasta) {
    QMainWindow* principal = app.janela_principal();
    principal->showNormal();
    QSettings().remove(QStringLiteral("janelas"));  // the places of the pictures before
    app.aviso()->Silencia();                         // the indicator steady, not caught mid-blink
    for (const QSize mesa : {QSize(1366, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
        const QString nome = QStringLiteral("desk_%1x%2").arg(mesa.width()).arg(mesa.height());
        principal->setGeometry(QRect(QPoint(0, 0), mesa));
        app.vista()->Define_Ajuste(true);
        foto.Grava(principal, nome + QStringLiteral("_fitted"));
        app.vista()->Define_Ajuste(false);
        foto.Grava(principal, nome + QStringLiteral("_form_size"));
    }
    app.vista()->Define_Ajuste(true);
    const QRect tela(0, 0, 1366, 768);
    app.lugares()->Define_Tela(tela);
    principal->setGeometry(tela);
    QApplication::processEvents();
    std::vector<std::pair<QString, QWidget*>> janelas;
    for (const auto& t : app.telas()) janelas.emplace_back(t->Janela()->objectName(), t->Janela());
    janelas.emplace_back(QStringLiteral("Comunicacao"), app.comunicacao().Tela_App_Config());
    janelas.emplace_back(QStringLiteral("Status"), app.estatistica().Tela_Status());
    janelas.emplace_back(QStringLiteral("Time"), app.tempo().Config_Time());
    janelas.emplace_back(QStringLiteral("Alarmes"), app.tela_alarmes().janela());
    janelas.emplace_back(QStringLiteral("Erro_Porta"), app.janela_erro_porta());
    janelas.emplace_back(QStringLiteral("Erro_Ok"), app.janela_erro_ok());
    if (app.graficos().janela() != nullptr) janelas.emplace_back(QStringLiteral("Tendencias"), app.graficos().janela());
    for (const auto& [nome, janela] : janelas) {
        if (janela == app.tela_alarmes().janela())
            app.Show_Alarmes();
        else if (janela == app.comunicacao().Tela_App_Config())
            app.Show_Tela_Configuracao();
        else if (nome == QLatin1String("Tendencias"))
            app.graficos().Abre();
        else
            janela->show();
        QApplication::processEvents();
        QImage imagem(tela.size(), QImage::Format_RGB32);
        imagem.fill(Qt::darkGray);
        {
            QPainter p(&imagem);
            p.drawPixmap(principal->geometry().topLeft(), principal->grab());
            p.drawPixmap(janela->geometry().topLeft(), janela->grab());
            p.setPen(QPen(Qt::blue, 1));
            p.drawRect(janela->frameGeometry().adjusted(0, 0, -1, -1));
        }
        const QString arquivo = pasta + QStringLiteral("/desk_1366x768_") + nome + QStringLiteral(".png");
        if (!imagem.save(arquivo)) std::fprintf(stderr, "cannot write %s\n", qPrintable(arquivo));
        if (!tela.contains(janela->frameGeometry()) ||
            janela->frameGeometry().top() < principal->menuBar()->mapToGlobal(QPoint(0, principal->menuBar()->height())).y())
            std::fprintf(stderr, "%s opens outside the screen or over the menu bar\n", qPrintable(nome));
        janela->close();
    }
}

// Every slot read well just now by a running task, and every device's refresh flag raised.
void Tudo_Lido(Estado_Supervisao& estado) {
    estado.Set_Scan_Equipamento = true;
    for (int n = 0; n < estado.catalogo().total_slots(); ++n) estado.qualidade.Leitura_Boa(n, Agora_ms());
    for (auto& f : estado.Atualiza_Equipamento) f = true;
}

// What the panel says when it cannot show a live value or an action has not gone through: the
// transformer health unknown, a dead line, a typed level pending, given up, refused, a bad value.
void Grava_Honestidade(VisualizerApp& app, Fotografo& foto, QWidget* painel) {
    Estado_Supervisao& estado = app.estado();
    auto recorte = [&](std::initializer_list<const char*> secoes, const QString& nome) {
        QRect r;
        for (const char* secao : secoes)
            if (auto* w = painel->findChild<QWidget*>(QString::fromLatin1(secao)))
                r |= QRect(w->mapTo(painel, QPoint(0, 0)), w->size());
        if (!r.isEmpty()) foto.Grava_Recorte(painel, r.adjusted(-12, -12, 12, 12) & painel->rect(), nome);
    };
    QMainWindow* janela = app.janela_principal();
    auto barra = [&](const QString& nome) {
        QStatusBar* b = janela->statusBar();
        foto.Grava(b, nome);
    };

    // Nothing read yet: the health shows no colour, the load demand is marked and off.
    estado.Set_Scan_Equipamento = false;
    app.Manipula_Tela_Apresentacao();
    recorte({"frame_3", "frame_4"}, QStringLiteral("health_unknown"));

    // The line stops answering: every section at once.
    Tudo_Lido(estado);
    app.Manipula_Tela_Apresentacao();
    recorte({"frame_3", "frame_4"}, QStringLiteral("health_live"));
    estado.Linha_Sem_Resposta = true;
    for (auto& f : estado.Atualiza_Equipamento) f = true;
    app.Manipula_Tela_Apresentacao();
    foto.Grava(painel, QStringLiteral("main_panel_line_dead"));
    const QSize antes = janela->size();
    janela->showNormal();
    janela->resize(1366, 768);
    foto.Grava(janela, QStringLiteral("main_window_line_dead_1366x768"));
    estado.Linha_Sem_Resposta = false;
    Tudo_Lido(estado);
    app.Manipula_Tela_Apresentacao();

    // A typed Lumo level: queued, then on the line, then given up; a refused entry; a bad value.
    auto* nivel = painel->findChild<QLineEdit*>(QStringLiteral("lineEdit_LUMO_Nivel"));
    if (nivel == nullptr) return;
    nivel->setFocus();
    nivel->selectAll();
    nivel->setText(QStringLiteral("55.0"));
    QTest::keyClick(nivel, Qt::Key_Return);
    app.Manipula_Tela_Apresentacao();
    recorte({"frame_LUMO"}, QStringLiteral("field_pending_queued"));
    Write_Registro_Dic& w = estado.Write_Registro_RS485[Write_LUMO_NIVEL];
    w.Na_Linha = w.Pedido.load();
    app.tela(EQ_LUMO).Atualiza();
    recorte({"frame_LUMO"}, QStringLiteral("field_pending_on_the_line"));
    w.Na_Linha = 0;
    w.Flag = false;
    w.Desistido = w.Pedido.load();
    if (estado.ao_avisar_operador)
        estado.ao_avisar_operador("LUMO · Nível: escrita não aceita pelo equipamento, sem novas tentativas");
    app.tela(EQ_LUMO).Atualiza();
    recorte({"frame_LUMO"}, QStringLiteral("field_given_up"));
    barra(QStringLiteral("status_bar_given_up"));
    nivel->setFocus();
    nivel->selectAll();
    nivel->setText(QStringLiteral("500"));
    QTest::keyClick(nivel, Qt::Key_Return);
    app.tela(EQ_LUMO).Atualiza();
    recorte({"frame_LUMO"}, QStringLiteral("field_refused"));
    barra(QStringLiteral("status_bar_refused"));
    // The tooltip the field answers with, drawn as a label of the same text.
    QLabel dica(nivel->toolTip());
    dica.setStyleSheet(QStringLiteral("QLabel { background: rgb(255, 255, 220); border: 1px solid black; padding: 3px; }"));
    dica.adjustSize();
    foto.Grava(&dica, QStringLiteral("field_refused_tooltip"));
    nivel->setFocus();
    nivel->selectAll();
    nivel->setText(QStringLiteral("60.0"));
    QTest::keyClick(nivel, Qt::Key_Return);  // accepted: the refusal is over
    w.Flag = false;
    estado.qualidade.Leitura_Ruim(Read_LUMO_NIVEL, Agora_ms());
    app.tela(EQ_LUMO).Atualiza();
    recorte({"frame_LUMO"}, QStringLiteral("field_bad_value"));
    // A fan group command queued: its button says so until the Kalder takes it.
    if (auto* grupo = painel->findChild<QPushButton*>(QStringLiteral("pushButton_Kalder_Ventilcao_Gr1"))) {
        QTest::mouseClick(grupo, Qt::LeftButton);
        app.Manipula_Tela_Apresentacao();
        recorte({"frame_Kalder"}, QStringLiteral("button_pending"));
        estado.Write_Registro_RS485[Write_KALDER_RESF].Flag = false;
        app.tela(EQ_KALDER).Atualiza();
    }
    janela->resize(antes);
    janela->showMaximized();
    Tudo_Lido(estado);
}

// A click on a label, as the operator's mouse gives it (the LEDs open dialogs on release).
void Clica(QWidget* w) {
    const QPoint meio = w->rect().center();
    QMouseEvent aperta(QEvent::MouseButtonPress, meio, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent solta(QEvent::MouseButtonRelease, meio, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &aperta);
    QApplication::sendEvent(w, &solta);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // The pictures show the program as it first opens: none of the operator's settings.
    QTemporaryDir preferencias;
    QCoreApplication::setOrganizationName(QStringLiteral("Norvex_Fotos"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferencias.path());
    if (qEnvironmentVariableIsEmpty("NORVEX_SOM")) qputenv("NORVEX_SOM", "null");  // pictures make no sound
    if (argc != 2) {
        std::fprintf(stderr, "usage: norvex_pictures FOLDER\n");
        return 2;
    }
    const QString pasta = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(pasta)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    Fotografo foto(pasta);
    int falhas = 0;

    // A data folder of its own: the journal comes from the store, as in the program.
    QTemporaryDir dados;
    if (!dados.isValid()) {
        std::fprintf(stderr, "cannot create a data folder\n");
        return 1;
    }
    auto app = std::make_unique<VisualizerApp>(Registro_Do_Caso(), nullptr,
                                               Opcoes_Controlador{dados.path().toStdString()});
    app->relogio().stop();
    app->show_tela_escolha();
    QWidget* painel = app->janela_principal()->findChild<QWidget*>(QStringLiteral("scrollAreaWidgetContents"));
    Estado_Supervisao& estado = app->estado();

    // Nothing polled yet: every section marked.
    app->Manipula_Tela_Apresentacao();
    foto.Grava(painel, "main_panel_not_live");

    // The case at work: sample readings, every slot read well by a running task.
    for (const auto& [slot, valor] : AMOSTRAS) {
        estado.Read_Regitro_RS485[slot].Value = Numero(valor);
        estado.Lido_Do_Equipamento[slot] = true;
    }
    Tudo_Lido(estado);
    app->Manipula_Tela_Apresentacao();
    foto.Grava(painel, "main_panel_live");

    // Every device's window, in device order, then the tool and message windows.
    for (const auto& tela : app->telas()) {
        tela->Abre();
        foto.Grava_Janela(tela->Janela(), tela->Janela()->objectName());
        tela->Janela()->close();
    }
    const std::pair<void (VisualizerApp::*)(), QMainWindow* (*)(VisualizerApp&)> ferramentas[] = {
        {&VisualizerApp::Show_Tela_Configuracao, [](VisualizerApp& a) { return a.comunicacao().Tela_App_Config(); }},
        {&VisualizerApp::Show_Tela_Status, [](VisualizerApp& a) { return a.estatistica().Tela_Status(); }},
        {&VisualizerApp::Show_Config_Time, [](VisualizerApp& a) { return a.tempo().Config_Time(); }},
        {&VisualizerApp::Show_Alarmes, [](VisualizerApp& a) { return a.tela_alarmes().janela(); }},
        {&VisualizerApp::Show_Tela_Error_Comunicacao, [](VisualizerApp& a) { return a.janela_erro_porta(); }},
    };
    for (const auto& [abre, janela] : ferramentas) {
        ((*app).*abre)();
        QMainWindow* w = janela(*app);
        foto.Grava_Janela(w, w->objectName());
        w->close();
    }
    app->janela_erro_ok()->show();
    foto.Grava(app->janela_erro_ok(), app->janela_erro_ok()->objectName());

    // The relay signalling dialog, as a click on the TAVIX TR1's relay 2 LED opens it.
    estado.Read_Regitro_RS485[Read_TAVIX1_ST_RELE_02].Value = Numero(0x0265);
    Tela_Equipamento& tavix = app->tela(EQ_TAVIX1);
    tavix.Abre();
    if (auto* led = tavix.Janela()->findChild<QLabel*>(QStringLiteral("Imagem_TAVIX1_led_RL02"))) Clica(led);
    QWidget* sinalizacao = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Sinalizacao") && w->isVisible()) sinalizacao = w;
    if (sinalizacao) {
        foto.Grava(sinalizacao, QStringLiteral("relay_signalling"));
        sinalizacao->close();
    } else {
        std::fprintf(stderr, "the relay signalling dialog did not open\n");
        ++falhas;
    }
    tavix.Janela()->close();

    // A device that stopped answering, as the operator sees it (the settings window stopped
    // polling when it opened: poll again).
    Tudo_Lido(estado);
    estado.qualidade.Leitura_Falha(Read_QUELT_TAP_ATUAL);
    app->Manipula_Tela_Apresentacao();
    app->tela(EQ_QUELT).Abre();
    foto.Grava(painel, "main_panel_quelt_silent");
    foto.Grava(app->tela(EQ_QUELT).Janela(), "quelt_silent");
    // The corner of the panel with the Quelt silent, the Wexa switched off and the Fiora live.
    QRect canto;
    for (const char* secao : {"frame_FIORA", "frame_QUELT", "frame_WEXA"})
        if (auto* w = painel->findChild<QWidget*>(QString::fromLatin1(secao)))
            canto |= QRect(w->mapTo(painel, QPoint(0, 0)), w->size());
    if (!canto.isEmpty())
        foto.Grava_Recorte(painel, canto.adjusted(-16, -16, 16, 16) & painel->rect(),
                           QStringLiteral("main_panel_quelt_silent_corner"));

    Grava_Honestidade(*app, foto, painel);

    // Trends: an hour of the case in the history, opened from the Arquivo menu.
    Grava_Tendencias(*app, foto);

    // Alarms: the window with alarms in every state, its journal, the indicator.
    Grava_Alarmes(*app, foto);

    // The desks: the panel at each screen size, every window where it opens.
    Grava_Mesas(*app, foto, pasta);

    estado.Set_Scan_Equipamento = false;
    std::printf("pictures in %s\n", qPrintable(pasta));
    return foto.falhas() + falhas == 0 ? 0 : 1;
}
