// Long run of the whole case against the simulator, driven like an operator: the controller is
// built as the program builds it, the Wexa row is ticked in the statistics window, Play polls
// the serial line for a while, then the communication settings switch to the gateway and Play
// polls that. Along the way it clicks a fan group now and then, prints the resident memory, the
// CPU time and the counters, and at the end of each link saves the main panel and every detail
// window (opened from the "Produto" menu) as pictures.
//
//   norvex_soak --out DIR --tcp-port PORT [--minutes M] [--links serial,tcp]
//
// The serial line is the program's default port (NORVEX_SERIAL_PORT). Run it under a display
// (xvfb-run) for screen pictures too; scripts/soak does all of this. Exit status 0 when every
// device answered on every link and polling ended in the Stop state.
#include <sys/resource.h>

#include <QTemporaryDir>
#include <QSettings>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Config_Port.h"
#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Registro_Equipamentos.h"
#include "Statistica_Lista.h"
#include "application.h"
#include "supervisorio_Modbus.h"

namespace {

long Rss_kB() {
    std::ifstream f("/proc/self/status");
    std::string chave;
    while (f >> chave) {
        if (chave == "VmRSS:") {
            long kb = 0;
            f >> kb;
            return kb;
        }
        std::getline(f, chave);
    }
    return -1;
}

double Cpu_s() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The child of `raiz` with that object name; a missing one ends the run.
template <typename W>
W* Filho(QObject* raiz, const char* nome) {
    W* w = raiz != nullptr ? raiz->findChild<W*>(QString::fromLatin1(nome)) : nullptr;
    if (w == nullptr) {
        std::fprintf(stderr, "soak: no widget %s\n", nome);
        std::exit(2);
    }
    return w;
}

std::string Contadores(const Estado_Supervisao& estado) {
    std::string s;
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        const Contadores_Msg& c = estado.Contadores_Equipamento[eq];
        s += " " + std::to_string(eq) + ":" + std::to_string(c.TX.load()) + "/" +
             std::to_string(c.RX.load()) + "/" + std::to_string(c.Error.load());
    }
    return s;
}

class Soak {
  public:
    Soak(VisualizerApp& app, QString out)
        : app_(app), estado_(app.estado()), painel_(app.janela_principal()), out_(std::move(out)) {}

    bool Parado() const {
        return app_.tarefas_scan() == 0 && Acao("action_Play")->isEnabled() &&
               !Acao("action_Stop")->isEnabled();
    }

    // The statistics window: tick the converter's row, show received counts in the status bar.
    void Liga_Wexa() {
        Acao("action_Status")->trigger();
        QTest::qWait(300);
        QMainWindow* estatistica = app_.estatistica().Tela_Status();
        QTreeWidgetItem* wexa = Filho<QTreeWidget>(estatistica, "Tabela_RX_TX")->topLevelItem(LINHA_WEXA);
        if (wexa != nullptr) wexa->setCheckState(0, Qt::Checked);
        Filho<QComboBox>(painel_, "comboBox_Status_Escolha")->setCurrentIndex(1);  // "Msg. Rx"
        QTest::qWait(300);
        Foto(estatistica, "statistics_start");
        estatistica->close();
    }

    // The communication settings window: choose the gateway on 127.0.0.1.
    void Escolhe_Gateway(int porta) {
        Acao("action_Config")->trigger();
        QTest::qWait(300);
        QMainWindow* janela = app_.comunicacao().Tela_App_Config();  // a fresh form at each opening
        auto* tcp = Filho<QGroupBox>(janela, "groupBox_TCP_IP");
        QStyleOptionGroupBox opt;
        opt.initFrom(tcp);
        opt.subControls = QStyle::SC_GroupBoxCheckBox;
        opt.text = tcp->title();
        opt.features = QStyleOptionFrame::None;
        const QRect caixa =
            tcp->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, tcp);
        QTest::mouseClick(tcp, Qt::LeftButton, {}, caixa.center());
        if (!tcp->isChecked()) {  // the box was not hit: tick it as the click would
            tcp->setChecked(true);
            emit tcp->clicked(true);
        }
        Filho<QLineEdit>(janela, "lineEdit_IP_Address")->setText(QStringLiteral("127.0.0.1"));
        Filho<QLineEdit>(janela, "lineEdit_Port")->setText(QString::number(porta));
        QTest::qWait(200);
        Foto(janela, "settings_gateway");
        QTest::mouseClick(Filho<QPushButton>(janela, "pushButtonExit"), Qt::LeftButton);
        QTest::qWait(200);
    }

    // One link for `segundos`: Play, operator clicks, samples, pictures, Pause.
    bool Roda(const std::string& link, double segundos) {
        bool ok = true;
        for (auto& c : estado_.Contadores_Equipamento) c.TX = c.RX = c.Error = 0;
        const double cpu_0 = Cpu_s();
        QElapsedTimer t;
        t.start();
        Acao("action_Play")->trigger();
        long rss_aquecido = -1;
        qint64 proxima_amostra = 0, proximo_clique = 20000;
        while (t.elapsed() < static_cast<qint64>(segundos * 1000)) {
            QTest::qWait(200);
            if (t.elapsed() >= proxima_amostra) {
                proxima_amostra += 10000;
                const long rss = Rss_kB();
                if (rss_aquecido < 0 && t.elapsed() >= 30000) rss_aquecido = rss;
                std::fprintf(stderr, "soak %s t=%llds rss=%ldkB cpu=%.1fs scan=%d counters(tx/rx/err):%s\n",
                             link.c_str(), static_cast<long long>(t.elapsed() / 1000), rss, Cpu_s() - cpu_0,
                             estado_.Set_Scan_Equipamento.load() ? 1 : 0, Contadores(estado_).c_str());
                std::fflush(stderr);
                if (!estado_.Set_Scan_Equipamento.load()) {
                    std::fprintf(stderr, "soak %s: polling stopped by itself\n", link.c_str());
                    ok = false;
                    break;
                }
            }
            if (t.elapsed() >= proximo_clique) {
                proximo_clique += 20000;
                QTest::mouseClick(Filho<QPushButton>(painel_, "pushButton_Kalder_Ventilcao_Gr1"),
                                  Qt::LeftButton);  // a fan group write
            }
        }
        const double tempo = t.elapsed() / 1000.0;
        const double cpu = Cpu_s() - cpu_0;
        const long rss_fim = Rss_kB();
        std::fprintf(
            stderr, "soak %s end: %.0fs, cpu %.1fs (%.1f%%), rss after 30 s %ldkB, at end %ldkB (%+ldkB)\n",
            link.c_str(), tempo, cpu, 100.0 * cpu / tempo, rss_aquecido, rss_fim, rss_fim - rss_aquecido);
        Fotos(link);
        std::fprintf(stderr, "soak %s pictures taken: rss %ldkB\n", link.c_str(), Rss_kB());
        Acao("action_Pause")->trigger();
        if (!QTest::qWaitFor([&] { return Parado(); }, 30000)) {
            std::fprintf(stderr, "soak %s: Pause did not end in Stop\n", link.c_str());
            ok = false;
        }
        // Counted once the task has ended, so every request in the simulator's journal is in them.
        long leituras = 0, erros = 0;
        for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
            const Contadores_Msg& c = estado_.Contadores_Equipamento[eq];
            leituras += static_cast<long>(c.RX.load() + c.Error.load());
            erros += static_cast<long>(c.Error.load());
            if (c.RX.load() == 0) {
                std::fprintf(stderr, "soak %s: device %d never answered\n", link.c_str(), eq);
                ok = false;
            }
        }
        std::fprintf(stderr, "soak %s counters(tx/rx/err):%s\n", link.c_str(), Contadores(estado_).c_str());
        // One machine-readable line per link for scripts/soak, which checks it against the journal.
        std::string lidos;
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n)
            if (estado_.Read_Regitro_RS485[n].Enable.load())
                lidos += (lidos.empty() ? "" : ",") + std::to_string(n);
        std::fprintf(
            stderr,
            "soak result link=%s seconds=%.1f cpu=%.2f rss_warm=%ld rss_end=%ld reads=%ld errors=%ld "
            "slots=%s\n",
            link.c_str(), tempo, cpu, rss_aquecido, rss_fim, leituras, erros, lidos.c_str());
        std::fflush(stderr);
        return ok;
    }

  private:
    QAction* Acao(const char* nome) const { return Filho<QAction>(painel_, nome); }

    // The window as the program draws it, and the whole screen when there is one.
    void Foto(QWidget* janela, const std::string& nome) {
        janela->raise();
        janela->activateWindow();
        QTest::qWait(400);
        const QString base = out_ + "/" + QString::fromStdString(nome);
        janela->grab().save(base + ".png");
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QProcess::execute(QStringLiteral("import"),
                              {QStringLiteral("-window"), QStringLiteral("root"), base + "_screen.png"});
    }

    void Fotos(const std::string& link) {
        Foto(painel_, link + "_main");
        painel_->findChild<QWidget*>(QStringLiteral("scrollAreaWidgetContents"))->grab().save(out_ + "/" + QString::fromStdString(link) +
                                                                  "_main_panel.png");
        Acao("action_Status")->trigger();
        QTest::qWait(500);
        QMainWindow* estatistica = app_.estatistica().Tela_Status();
        Foto(estatistica, link + "_statistics");
        estatistica->close();
        int i = 0;
        for (QAction* a : Filho<QMenu>(painel_, "menuProduto")->actions()) {
            a->trigger();  // what choosing it in the "Produto" menu does
            QTest::qWait(1500);
            QWidget* janela = QApplication::activeWindow();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != painel_ && qobject_cast<QMainWindow*>(w)) janela = w;
            if (janela == nullptr) continue;
            char nome[16];
            std::snprintf(nome, sizeof nome, "_%02d_", ++i);
            Foto(janela, link + nome + janela->objectName().toStdString());
            janela->close();
        }
    }

    VisualizerApp& app_;
    Estado_Supervisao& estado_;
    QMainWindow* painel_;
    QString out_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // The program's settings (window places, the panel's fit) go to a folder of this run's own.
    QTemporaryDir preferencias;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferencias.path());
    if (qEnvironmentVariableIsEmpty("NORVEX_SOM")) qputenv("NORVEX_SOM", "null");
    QString out = QDir::currentPath();
    int porta = 0;
    double minutos = 3;
    QStringList links{QStringLiteral("serial"), QStringLiteral("tcp")};
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--out")
            out = args[i + 1];
        else if (args[i] == "--tcp-port")
            porta = args[i + 1].toInt();
        else if (args[i] == "--minutes")
            minutos = args[i + 1].toDouble();
        else if (args[i] == "--links")
            links = args[i + 1].split(',');
    }
    QDir().mkpath(out);

    VisualizerApp controller;
    controller.show_tela_escolha();
    QTest::qWait(1000);
    std::fprintf(stderr, "soak start: rss=%ldkB, serial port %s, gateway port %d, %.1f min per link\n",
                 Rss_kB(), controller.link().Get_SerialPort().c_str(), porta, minutos);

    Soak soak(controller, out);
    soak.Liga_Wexa();
    bool ok = true;
    for (const QString& link : links) {
        if (link == "tcp") soak.Escolhe_Gateway(porta);
        ok = soak.Roda(link.toStdString(), minutos * 60) && ok;
    }
    std::fprintf(stderr, "soak %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
