#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Publicador_Mqtt.h"
#include "Traducao_Qt.h"
#include "Verifica_Atualizacao.h"
#include "application.h"

namespace {

// The program's data folder: $NORVEX_DATA_DIR when set, else the per-user one
// ($XDG_DATA_HOME, or ~/.local/share, then Norvex/Quiral_Serial_TCP).
std::string Pasta_Dados() {
    if (const char* p = std::getenv("NORVEX_DATA_DIR"); p != nullptr && *p != '\0') return p;
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        base = std::string(home) + "/.local/share";
    else
        return {};
    return base + "/Norvex/Quiral_Serial_TCP";
}

// Platforms that draw into memory or a device of their own: no display server to reach.
bool Plataforma_Sem_Servidor(const std::string& nome) {
    return nome == "offscreen" || nome == "minimal" || nome == "minimalegl" || nome == "vnc" ||
           nome == "linuxfb" || nome == "eglfs";
}

// Why the windows cannot open, decided before the QApplication exists (Qt would abort instead);
// empty when they can. The platform is -platform's, else QT_QPA_PLATFORM's (a list tried in order,
// each with its options after ':'), else Qt's own default, xcb.
std::string Falta_Tela(int argc, char** argv) {
    std::string plataformas;
    bool tem_display = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "-platform" || a == "--platform") && i + 1 < argc) plataformas = argv[i + 1];
        if ((a == "-display" || a == "--display") && i + 1 < argc) tem_display = true;
    }
    if (plataformas.empty()) {
        const char* ambiente = std::getenv("QT_QPA_PLATFORM");
        plataformas = ambiente && *ambiente ? ambiente : "xcb";
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    tem_display = tem_display || (display && *display);
    std::size_t inicio = 0;
    while (inicio <= plataformas.size()) {
        const std::size_t fim = std::min(plataformas.find(';', inicio), plataformas.size());
        const std::string item = plataformas.substr(inicio, fim - inicio);
        const std::string nome = item.substr(0, item.find(':'));
        if (Plataforma_Sem_Servidor(nome)) return "";
        if (nome == "xcb" && tem_display) return "";
        if (nome.rfind("wayland", 0) == 0 && wayland && *wayland) return "";
        inicio = fim + 1;
    }
    return "nenhuma tela para abrir as janelas (DISPLAY vazio, plataforma " + plataformas +
           "); sem tela, rode com QT_QPA_PLATFORM=offscreen";
}

// A platform that was expected to work but cannot reach its display server ends the program with one
// line instead of Qt's abort. Installed only while the QApplication is made: what Qt says meanwhile is
// held, and said after all when the application is made.
struct Mensagem_Qt {
    QtMsgType tipo;
    std::string categoria;
    QString texto;
};
std::vector<Mensagem_Qt> mensagens_qt;
void Fim_Sem_Tela(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (tipo != QtFatalMsg) {
        mensagens_qt.push_back({tipo, contexto.category ? contexto.category : "default", texto});
        return;
    }
    const QString causa = mensagens_qt.empty() ? QStringLiteral("a plataforma do Qt não iniciou")
                                               : mensagens_qt.front().texto;
    std::cerr << "supervisorio_norvex: as janelas não podem abrir: " << causa.toStdString() << std::endl;
    std::_Exit(1);
}

void Repete_Mensagens_Qt() {
    for (const Mensagem_Qt& m : mensagens_qt) {
        QMessageLogger registro(nullptr, 0, nullptr, m.categoria.c_str());
        const QByteArray texto = m.texto.toLocal8Bit();
        if (m.tipo == QtDebugMsg) registro.debug("%s", texto.constData());
        else if (m.tipo == QtInfoMsg) registro.info("%s", texto.constData());
        else if (m.tipo == QtWarningMsg) registro.warning("%s", texto.constData());
        else registro.critical("%s", texto.constData());
    }
    mensagens_qt.clear();
}

// SIGTERM and SIGINT end the program as closing its window does. The handler only writes a byte into
// a pipe; the event loop reads it and quits, so the windows, the publisher and the logs all end in
// main's own order.
int pipe_sinal[2] = {-1, -1};
void Ao_Sinal(int) {
    const int salvo = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipe_sinal[1], &byte, 1);
    errno = salvo;
}

void Termina_Com_Sinais(QApplication& app) {
    if (::pipe2(pipe_sinal, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* aviso = new QSocketNotifier(pipe_sinal[0], QSocketNotifier::Read, &app);
    QObject::connect(aviso, &QSocketNotifier::activated, &app, [] {
        char lidos[16];
        while (::read(pipe_sinal[0], lidos, sizeof lidos) > 0) {
        }
        std::cout << "sinal recebido: encerrando como ao fechar a janela" << std::endl;
        QCoreApplication::quit();
    });
    struct sigaction acao{};
    acao.sa_handler = Ao_Sinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &acao, nullptr);
    ::sigaction(SIGINT, &acao, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own options: --play, --version, --help and the publishing to an MQTT broker (off
    // unless asked for; a bad value only prints why, polling works regardless). An option nobody knows
    // stops the start.
    const Opcoes_Programa opcoes = Le_Opcoes_Programa(argc, argv, std::getenv("NORVEX_MQTT"));
    const std::string nome = "supervisorio_norvex";
    if (!opcoes.erros.empty()) {
        for (const std::string& erro : opcoes.erros) std::cerr << nome << ": " << erro << "\n";
        std::cerr << "\n" << Uso_Programa(nome, PROGRAM_VERSION);
        return 2;
    }
    if (opcoes.ajuda) {
        std::cout << Uso_Programa(nome, PROGRAM_VERSION);
        return 0;
    }
    if (opcoes.versao) {
        std::cout << "Supervisório Norvex " << PROGRAM_VERSION << " (" << PROGRAM_NAME << ", canal "
                  << PROGRAM_CHANNEL << ")" << std::endl;
        return 0;
    }
    if (const std::string falta = Falta_Tela(argc, argv); !falta.empty()) {
        std::cerr << nome << ": " << falta << std::endl;
        return 1;
    }
    // Update check at start: runs here, before any Qt object exists. It does not
    // return when it restarts into a newer release; an unattended start asks nobody.
    const Resultado_Verificacao verificacao = Executa_Verificacao_Atualizacao(argc, argv, opcoes.play);
    // Where the operator's choices are kept (window places, the panel's fit, the alarm tone).
    QCoreApplication::setOrganizationName(QStringLiteral("Norvex"));
    QCoreApplication::setApplicationName(QStringLiteral("Supervisorio_Norvex"));
    const QtMessageHandler anterior = qInstallMessageHandler(Fim_Sem_Tela);
    QApplication app(argc, argv);
    qInstallMessageHandler(anterior);
    Repete_Mensagens_Qt();
    // Qt's dialogs speak Portuguese too.
    Carrega_Traducoes_Qt(app);
    Termina_Com_Sinais(app);
    VisualizerApp controller(Registro_Do_Caso(), nullptr, Opcoes_Controlador{Pasta_Dados()});
    controller.Inicia_Publicacao(opcoes);
    controller.show_tela_escolha();
    // The panel is up: an install that an update put in place has shown that it starts.
    Confirma_Inicio_Programa();
    // Said once, out of the operator's way: no dialog at every start.
    if (!verificacao.aviso.empty())
        controller.Mostra_Aviso_Atualizacao(QString::fromStdString(verificacao.aviso),
                                            QString::fromStdString(verificacao.aviso_detalhe));
    // As if the operator pressed Play once the main panel is up.
    if (opcoes.play) QTimer::singleShot(0, &app, [&controller] { controller.Set_Scan_Play(); });
    return app.exec();
}
