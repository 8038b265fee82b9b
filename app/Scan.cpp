// Scan engine: the polling task on the controller's thread pool. It talks to the devices only
// through the link adapter, stores what it reads in the slot tables, counts every message,
// prints and logs it, and hands every change of a widget to the GUI thread as a queued call.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QThreadPool>
#include <QVariant>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "Port_Com_RS485.h"
#include "Qualidade.h"
#include "application.h"
#include "supervisorio_Modbus.h"
#include "ui_Msg_Error_ok.h"

namespace {

const char* const ESTILO_ON_LINE = "color: rgb(255, 255, 255);\nbackground-color: rgb(0,0,0)";
const char* const ESTILO_OFF_LINE = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0)";
const char* const VERMELHO = "\x1b[41m";
const char* const VERDE = "\x1b[42m";
const char* const AZUL = "\x1b[44m";
const char* const MAGENTA = "\x1b[45m";
const char* const NORMAL = "\x1b[0;0;0m";

const char* const LOG_READ_SERIAL = "Log_Read_Serial.txt";
const char* const LOG_WRITE_SERIAL = "Log_Write_Serial.txt";
const char* const LOG_READ_TCP = "Log_Read.txt";
const char* const LOG_WRITE_TCP = "Log_Write.txt";

// Gateway image: registers 0..177 mirror the slots, read in two blocks.
constexpr int BLOCO_1_QUANTIDADE = 100;
constexpr int BLOCO_2_INICIO = 100;
constexpr int BLOCO_2_QUANTIDADE = TOTAL_SCAN_EQUIPAMENTO - BLOCO_2_INICIO;

void Console(const std::string& linha) {
    std::cout << linha << std::endl;
}

// Columns are counted in characters, as the labels carry UTF-8 text and escapes.
std::size_t caracteres(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string esquerda(const std::string& s, std::size_t largura) {
    const std::size_t n = caracteres(s);
    return n >= largura ? s : s + std::string(largura - n, ' ');
}

std::string direita(const std::string& s, std::size_t largura) {
    const std::size_t n = caracteres(s);
    return n >= largura ? s : std::string(largura - n, ' ') + s;
}

std::string num(long long v, std::size_t largura = 0) {
    return direita(Numero(v).texto(), largura);
}

// Log files that could not be written in this task: each is reported once.
std::set<std::string> logs_com_falha;

void Avisa_Falha_Log(const char* nome, int erro) {
    if (!logs_com_falha.insert(nome).second) return;
    Console(std::string(VERMELHO) + " Error - cannot write the log file " + nome + ": " +
            std::strerror(erro) + " (polling goes on)" + NORMAL);
}

// One log file, opened for appending for one pass or one write and closed at the end.
class Arquivo_Log {
  public:
    explicit Arquivo_Log(const char* nome) : nome_(nome), arquivo_(std::fopen(nome, "a")) {
        if (arquivo_ == nullptr) Avisa_Falha_Log(nome_, errno);
    }
    ~Arquivo_Log() {
        if (arquivo_ == nullptr) return;
        const bool falhou = std::ferror(arquivo_) != 0;
        errno = 0;
        if (std::fclose(arquivo_) != 0 || falhou) Avisa_Falha_Log(nome_, errno != 0 ? errno : EIO);
    }
    Arquivo_Log(const Arquivo_Log&) = delete;
    Arquivo_Log& operator=(const Arquivo_Log&) = delete;

    void Linha(const std::string& linha) {
        if (arquivo_ == nullptr) return;
        std::fputs(linha.c_str(), arquivo_);
        std::fputc('\n', arquivo_);
    }

  private:
    const char* nome_;
    std::FILE* arquivo_;
};

// How one link writes its write lines, and when it gives a failing write up.
struct Estilo_Escrita {
    const char* log;          // write log file
    const char* cor_ok;       // console colour of a write
    const char* cor_falha;    // console colour of a write failure
    const char* prefixo_log;  // put before a failure line in the log
    // The serial read pass spends one retry on each forced write pass, so its write pass gives
    // a write up only when it fails with no retry left. The gateway has no forced pass: there
    // the failure that spends the last retry gives it up, so both links try a write three times.
    bool desiste_ao_gastar_a_ultima;
};
const Estilo_Escrita ESCRITA_SERIAL{LOG_WRITE_SERIAL, AZUL, MAGENTA, "", false};
const Estilo_Escrita ESCRITA_TCP{LOG_WRITE_TCP, VERDE, VERMELHO, " ", true};

// Sends the pending write of slot n as register `enviado` and settles the slot: success clears
// it; a failure uses up one retry, or gives the write up when none is left, and waits 1 s.
void Envia_Escrita(int n, Write_Registro_Dic& w, int enviado, const Estilo_Escrita& estilo) {
    // Flag first, then the value: never a value older than the flag.
    const Numero valor = w.Value.load();
    const int registro = w.Registry.load();
    Arquivo_Log log(estilo.log);
    if (!supervisorio_Modbus.WriteSingleRegister(enviado, valor)) {
        // Refused because the program is ending, not failed: nothing went out, nothing to say.
        if (Esperas_Interrompidas()) return;
        if (w.Retry.load() != 0)
            --w.Retry;
        else
            w.Flag = false;  // given up
        if (estilo.desiste_ao_gastar_a_ultima && w.Retry.load() == 0) w.Flag = false;
        const std::string texto = num(n, 3) + " Error write - " + num(registro, 3) + " :" + w.Msg;
        Console(std::string(estilo.cor_falha) + " " + texto + NORMAL);
        log.Linha(estilo.prefixo_log + texto);
        Espera_Linha(1.0);
    } else {
        const std::string texto = num(n, 3) + " write ok -" + w.Msg + " Registro: " + num(registro, 3) +
                                  " - valor:" + direita(valor.texto(), 4);
        Console(std::string(estilo.cor_ok) + " " + texto + NORMAL);
        log.Linha(texto);
        w.Flag = false;
        w.Retry = 0;
    }
}

}  // namespace

// ---- Start and end of a task (GUI thread) ---------------------------------------------

void VisualizerApp::Set_Scan() {
    if (!Contexto_Scan) {
        // Receives the task's queued calls (see Na_Tela).
        Contexto_Scan = std::make_unique<Receptor_Chamadas>();
        // The last window closed while polling: stop the task and cut its waits short, so the
        // pool's wait for it at the end of the run is brief and the log files get closed.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, Contexto_Scan.get(), [] {
                Set_Scan_Equipamento = false;
                Interrompe_Esperas(true);
            });
    }
    // Set here rather than queued by the task: it is the first change either way.
    lineEdit_Status_Super->setStyleSheet(QString::fromLatin1(ESTILO_ON_LINE));
    lineEdit_Status_Super->setText(QStringLiteral("On Line"));

    // A task that is still ending (Pause enables Play before it has finished its slot) stops at
    // its next check even though the flag is set again; the new task starts once it has ended,
    // so two loops never share the link.
    Geracao_Scan.fetch_add(1);
    if (Tarefas_Scan > 0) {
        Play_Pendente = true;
        return;
    }
    Inicia_Tarefa_Scan();
}

void VisualizerApp::Inicia_Tarefa_Scan() {
    Geracao_Tarefa = Geracao_Scan.load();
    // Values count as live only once this task has read them.
    Qualidade_Reinicia();
    auto* worker = new Worker([this](Progress_Callback progress_callback) {
        return execute_this_fn(std::move(progress_callback));
    });
    QObject::connect(
        worker->worker_signals, &WorkerSignals::finished, Contexto_Scan.get(), [this] { Fim_Tarefa_Scan(); },
        Qt::QueuedConnection);
    ++Tarefas_Scan;
    threadpool->start(worker);
}

void VisualizerApp::Fim_Tarefa_Scan() {
    --Tarefas_Scan;
    if (Play_Pendente) {
        Play_Pendente = false;
        // Still wanted (no Pause or Stop since, no failure): poll on with a fresh task.
        if (Set_Scan_Equipamento.load()) {
            Inicia_Tarefa_Scan();
            return;
        }
    }
    Supervisorio_Pause();
}

bool VisualizerApp::Continua_Scan() const {
    return Set_Scan_Equipamento.load() && Geracao_Scan.load() == Geracao_Tarefa.load();
}

void VisualizerApp::Na_Tela(std::function<void()> chamada) {
    // Posted as our own event, so a thread checker sees the hand-off (Qt's queue is opaque to it).
    static_cast<Receptor_Chamadas*>(Contexto_Scan.get())->Posta(std::move(chamada));
}

// ---- The task (scan thread) ---------------------------------------------------------

QVariant VisualizerApp::execute_this_fn(std::function<void(int)> progress_callback) {
    (void)progress_callback;  // the scan reports no progress
    logs_com_falha.clear();
    Eddress_Show = 1;
    if (supervisorio_Modbus.Get_SerialEnable()) {
        supervisorio_Modbus.Open_Port_Serial();
        if (supervisorio_Modbus.Error_serial() != 0) {
            Set_Scan_Equipamento = false;
            Na_Tela([this] {
                Set_Scan_Stop();
                Show_Tela_Error_Comunicacao();
            });
            return QVariant();
        }
        Scan_Eddress_Serial();
    } else {
        if (!supervisorio_Modbus.Open_Port_TCP(Continua_Scan())) Falha_Gateway();
        Scan_Eddress_TCP();
        supervisorio_Modbus.Open_Port_TCP(false);
    }
    return QVariant();
}

void VisualizerApp::Falha_Gateway() {
    // One line that says why, on the console and in the read log; the reads of the cycle that
    // did not happen count as errors of their devices, as a failed block read does.
    {
        const std::string causa = supervisorio_Modbus.Causa_Falha_Gateway();
        const std::string texto = "- gateway " + supervisorio_Modbus.Get_TCP_IP() + ":" +
                                  std::to_string(supervisorio_Modbus.Get_PORT_TCP_IP()) + ": " +
                                  (causa.empty() ? std::string("failure") : causa);
        Console(std::string(VERMELHO) + " Error " + texto + " " + NORMAL);
        Arquivo_Log log(LOG_READ_TCP);
        log.Linha("error " + texto);
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
            const Read_Registro_Dic& r = Read_Regitro_RS485[n];
            if (!r.Enable.load()) continue;
            Qualidade_Leitura_Falha(n);
            Atualiza_Msg_RX_Error(r.Address.load(), 1);
            Set_Atualiza_Tela(r.Address.load());
        }
    }
    const QString texto = QStringLiteral(" Erro de Comunicação \n Address: %1 \n Porta: %2 ")
                              .arg(QString::fromStdString(supervisorio_Modbus.Get_TCP_IP()))
                              .arg(supervisorio_Modbus.Get_PORT_TCP_IP());
    Na_Tela([this] {
        lineEdit_Status_Super->setStyleSheet(QString::fromLatin1(ESTILO_OFF_LINE));
        lineEdit_Status_Super->setText(QStringLiteral("Off Line"));
    });
    Na_Tela([this, texto] { App_Error_ok->label_Msg->setText(texto); });
    Set_Scan_Equipamento = false;
    supervisorio_Modbus.viewError(1);
}

void VisualizerApp::Set_Atualiza_Tela(int Eddress) {
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        if (ADDRESS_EQUIPAMENTO[eq] == Eddress) {
            Atualiza_Equipamento[eq] = true;
            ++Contadores_Equipamento[eq].TX;
            return;
        }
    }
}

void VisualizerApp::Atualiza_Msg_RX_Error(int Eddress, int Tipo) {
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        if (ADDRESS_EQUIPAMENTO[eq] == Eddress) {
            if (Tipo == 0)
                ++Contadores_Equipamento[eq].RX;
            else
                ++Contadores_Equipamento[eq].Error;
            return;
        }
    }
}

// ---- Serial link --------------------------------------------------------------------

void VisualizerApp::Scan_Eddress_Serial() {
    Retry_write = 3;
    if (!supervisorio_Modbus.conect_Serial()) {
        // The operator is told why and offered the settings, instead of a silent "Off Line".
        Console(std::string(VERMELHO) + " Error opening port " + supervisorio_Modbus.Get_SerialPort() + ": " +
                supervisorio_Modbus.Ultima_Falha() + " " + NORMAL);
        Set_Scan_Equipamento = false;
        Na_Tela([this] { Show_Tela_Error_Comunicacao(); });
        return;
    }
    if (supervisorio_Modbus.Error_serial() != 0) Set_Scan_Equipamento = false;
    while (Continua_Scan()) {
        const double inicio = get_Time();
        Scan_Equipamentos_Serial();
        // An idle cycle (nothing enabled, nothing pending) must not spin.
        while (get_Time() - inicio < 0.001) Espera_Linha(0.001);
    }
}

void VisualizerApp::Scan_Equipamentos_Serial() {
    Scan_Equipamentos_Write_Serial();
    Arquivo_Log log(LOG_READ_SERIAL);
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        Read_Registro_Dic& r = Read_Regitro_RS485[n];
        Write_Registro_Dic& w = Write_Registro_RS485[n];
        if (!r.Enable.load()) {
            w.Flag = false;  // a write for a device that is not polled is dropped
            continue;
        }
        if (Esperas_Interrompidas()) break;  // the program is ending
        // A pending write with attempts left goes out before the next read (forced write pass).
        for (int k = 0; k < TOTAL_SCAN_EQUIPAMENTO_WRITE; ++k) {
            Write_Registro_Dic& p = Write_Registro_RS485[k];
            if (p.Flag.load() && p.Retry.load() != 0) {
                --p.Retry;
                Scan_Equipamentos_Write_Serial();
                Espera_Linha(0.5);
                Eddress_Show = 255;  // the next read selects its unit again
                break;
            }
        }
        if (!w.Flag.load()) {
            const int endereco = r.Address.load();
            if (endereco != Eddress_Show.load()) {
                supervisorio_Modbus.config_Address_Read(endereco);
                Eddress_Show = endereco;
                if (supervisorio_Modbus.Error_serial() == 1) {
                    Set_Scan_Equipamento = false;
                    break;
                }
            }
            Espera_Linha(r.Sleep.load());
            if (Esperas_Interrompidas()) break;
            const int registro = r.Registry.load();
            bool lido = false;
            long valor = 0;
            try {
                const Leitura_Registro resultado = supervisorio_Modbus.readHoldingRegistersSingle(registro);
                if (const long* v = std::get_if<long>(&resultado)) {
                    valor = *v;
                    lido = true;
                }
            } catch (...) {
                // counted and logged below like the marker
            }
            if (lido) {
                r.Value = Numero(valor);
                Lido_Do_Equipamento[n] = true;
                Qualidade_Leitura_Boa(n, Agora_ms());
                const std::string linha = "Read " + num(n, 3) + ": " + num(registro) + " -> " +
                                          esquerda(r.Msg, 15) + ": " + num(valor, 3);
                Console(linha);
                log.Linha(linha);
                Atualiza_Msg_RX_Error(Eddress_Show.load(), 0);
            } else {
                Qualidade_Leitura_Falha(n);
                const std::string texto =
                    num(n, 3) + " - " + num(registro) + ": Error " + esquerda(r.Msg, 15);
                Console(std::string(VERMELHO) + " " + texto + " " + NORMAL);
                log.Linha(texto);
                Espera_Linha(1.0);
                supervisorio_Modbus.Limpa_Buffer();
                Atualiza_Msg_RX_Error(Eddress_Show.load(), 1);
            }
        } else if (Retry_write.load() == 0) {
            w.Flag = false;  // the read pass gives up on it
            Console(std::string(VERMELHO) + " Cancel " + w.Msg + NORMAL);
            log.Linha("Cancel " + w.Msg);
        } else {
            // Start the cycle again, so the write pass comes first.
            --Retry_write;
            break;
        }
        Set_Atualiza_Tela(Eddress_Show.load());
        if (!Continua_Scan()) break;
    }
}

void VisualizerApp::Scan_Equipamentos_Write_Serial() {
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO_WRITE; ++n) {
        Write_Registro_Dic& w = Write_Registro_RS485[n];
        if (w.Flag.load()) {
            const int endereco = w.Address.load();
            Eddress_Show = endereco;
            supervisorio_Modbus.config_Address_Write(endereco);
            if (supervisorio_Modbus.Error_serial() == 1) {
                Set_Scan_Equipamento = false;
                break;
            }
            if (Esperas_Interrompidas()) break;
            if (w.Flag.load()) Envia_Escrita(n, w, w.Registry.load(), ESCRITA_SERIAL);
        }
        if (!Continua_Scan()) break;
    }
}

// ---- Gateway link -------------------------------------------------------------------

void VisualizerApp::Scan_Eddress_TCP() {
    if (supervisorio_Modbus.Error_serial() != 0) Set_Scan_Equipamento = false;
    if (!supervisorio_Modbus.Conectado()) {
        Set_Scan_Equipamento = false;
        return;
    }
    while (Continua_Scan()) {
        const double inicio = get_Time();
        Scan_Equipamentos_TCP();
        while (get_Time() - inicio < 0.001) Espera_Linha(0.001);
    }
    // Ended by Pause, Stop or a failure, not by a newer Play: show the stop at once.
    if (!Set_Scan_Equipamento.load()) {
        const int geracao = Geracao_Tarefa.load();
        Na_Tela([this, geracao] {
            if (Geracao_Scan.load() != geracao) return;  // a newer Play owns the controls now
            Set_Scan_Stop();
            lineEdit_Status_Super->setStyleSheet(QString::fromLatin1(ESTILO_OFF_LINE));
            lineEdit_Status_Super->setText(QStringLiteral("Off Line"));
        });
    }
}

void VisualizerApp::Scan_Equipamentos_TCP() {
    Scan_Equipamentos_Write_TCP();
    Espera_Linha(1.0);
    if (Esperas_Interrompidas()) return;  // the program is ending: no more requests
    const Leitura_Bloco bloco_1 = supervisorio_Modbus.readHoldingRegistersMultiple(0, BLOCO_1_QUANTIDADE);
    Espera_Linha(0.5);
    if (Esperas_Interrompidas()) return;
    const Leitura_Bloco bloco_2 =
        supervisorio_Modbus.readHoldingRegistersMultiple(BLOCO_2_INICIO, BLOCO_2_QUANTIDADE);

    // The client does not reconnect: with the connection gone every further cycle would only
    // count errors, so the task ends as when the gateway could not be reached.
    if (supervisorio_Modbus.Conexao_Perdida()) {
        Falha_Gateway();
        return;
    }

    // A block that failed stores nothing: each enabled slot of it counts one Error.
    const auto* valores_1 = std::get_if<std::vector<long>>(&bloco_1);
    const auto* valores_2 = std::get_if<std::vector<long>>(&bloco_2);
    if (valores_1 != nullptr && valores_1->size() != static_cast<std::size_t>(BLOCO_1_QUANTIDADE))
        valores_1 = nullptr;
    if (valores_2 != nullptr && valores_2->size() != static_cast<std::size_t>(BLOCO_2_QUANTIDADE))
        valores_2 = nullptr;

    Arquivo_Log log(LOG_READ_TCP);
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        Read_Registro_Dic& r = Read_Regitro_RS485[n];
        if (!r.Enable.load()) {
            Write_Registro_RS485[n].Flag = false;
            continue;
        }
        const int endereco = r.Address.load();
        if (endereco != Eddress_Show.load()) Eddress_Show = endereco;  // nothing is sent

        Leitura_Registro resultado = std::string(MARCA_ERRO_LEITURA);
        if (n < BLOCO_2_INICIO && valores_1 != nullptr)
            resultado = Supervisorio_Modbus::readHoldingRegistersMax((*valores_1)[n]);
        else if (n >= BLOCO_2_INICIO && valores_2 != nullptr)
            resultado = Supervisorio_Modbus::readHoldingRegistersMax((*valores_2)[n - BLOCO_2_INICIO]);

        const int registro = r.Registry.load();
        if (const long* v = std::get_if<long>(&resultado)) {
            r.Value = Numero(*v);
            Lido_Do_Equipamento[n] = true;
            Qualidade_Leitura_Boa(n, Agora_ms());
            const std::string linha = "Read " + num(n, 3) + ": " + num(registro, 3) + " -> " +
                                      esquerda(r.Msg, 15) + ": " + num(*v, 3);
            Console(linha);
            log.Linha(linha);
            Atualiza_Msg_RX_Error(Eddress_Show.load(), 0);
        } else {
            Qualidade_Leitura_Falha(n);
            const std::string texto = num(n, 3) + " - " + num(registro) + ": Error " + esquerda(r.Msg, 15);
            Console(std::string(VERMELHO) + " " + texto + " " + NORMAL);
            log.Linha("error " + texto + " ");
            Atualiza_Msg_RX_Error(Eddress_Show.load(), 1);
        }
        Set_Atualiza_Tela(Eddress_Show.load());
        if (!Continua_Scan()) break;
    }
}

void VisualizerApp::Scan_Equipamentos_Write_TCP() {
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO_WRITE; ++n) {
        Write_Registro_Dic& w = Write_Registro_RS485[n];
        if (w.Flag.load()) {
            Eddress_Show = w.Address.load();
            if (supervisorio_Modbus.Error_serial() == 1) {
                Set_Scan_Equipamento = false;
                break;
            }
            if (Esperas_Interrompidas()) break;
            // Through the gateway the register is the slot index.
            if (w.Flag.load()) Envia_Escrita(n, w, n, ESCRITA_TCP);
        }
        if (!Continua_Scan()) break;
    }
}
