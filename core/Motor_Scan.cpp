#include "Motor_Scan.h"

#include <QCoreApplication>
#include <QObject>
#include <QThreadPool>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <variant>
#include <vector>

#include "Defaut_Setup.h"
#include "Ferramentas_Texto.h"
#include "Mapa_RS485.h"
#include "Port_Com_RS485.h"
#include "Fluxo_Amostras.h"
#include "Qualidade.h"
#include "supervisorio_Modbus.h"

namespace {

const char* const ESTILO_ON_LINE = "color: rgb(255, 255, 255);\nbackground-color: rgb(0,0,0)";
const char* const ESTILO_OFF_LINE = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0)";
const char* const VERMELHO = "\x1b[41m";
const char* const VERDE = "\x1b[42m";
const char* const AZUL = "\x1b[44m";
const char* const MAGENTA = "\x1b[45m";
const char* const NORMAL = "\x1b[0;0;0m";

// Gateway image: registers 0 .. Total_Slots() - 1 mirror the slots, read in two blocks.
constexpr int BLOCO_1_QUANTIDADE = 100;
constexpr int BLOCO_2_INICIO = 100;

void Console(const std::string& linha) { Escreve_Console(linha); }

// Columns are counted in characters, as the labels carry UTF-8 text and escapes.
std::string Alinha_Esquerda(const std::string& s, std::size_t largura) {
    const std::size_t n = Conta_Caracteres(s);
    return n >= largura ? s : s + std::string(largura - n, ' ');
}

std::string Alinha_Direita(const std::string& s, std::size_t largura) {
    const std::size_t n = Conta_Caracteres(s);
    return n >= largura ? s : std::string(largura - n, ' ') + s;
}

std::string Texto_Numero(long long v, std::size_t largura = 0) {
    return Alinha_Direita(Numero(v).texto(), largura);
}

void Status_Off_Line(Tela_Scan& tela) {
    tela.Mostra_Status_Scan(QStringLiteral("Off Line"), QString::fromLatin1(ESTILO_OFF_LINE));
}

}  // namespace

Tela_Scan::~Tela_Scan() = default;

// ---- The two links --------------------------------------------------------------------

struct Motor_Scan::Estilo_Link {
    const char* log_leitura;
    const char* log_escrita;
    // Read lines: columns of the register number (0: as it is).
    std::size_t largura_registro;
    // Read-failure log line: the console text between these.
    const char* antes_falha_leitura;
    const char* depois_falha_leitura;
    // A failed serial read may leave a late reply on the line: wait, then drain it.
    bool limpa_apos_falha;
    const char* cor_escrita_ok;
    const char* cor_escrita_falha;
    const char* antes_falha_escrita;  // put before a write-failure line in the log
    // The serial read pass spends one retry on each forced write pass, so its write pass gives
    // a write up only when it fails with no retry left. The gateway has no forced pass: there
    // the failure that spends the last retry gives it up, so both links try a write three times.
    bool desiste_ao_gastar_a_ultima;
    // Serial: each write selects its unit first. Gateway: the register is the slot index, and
    // the gateway answers for every unit.
    bool seleciona_unidade;
    bool registro_e_o_slot;
};

const Motor_Scan::Estilo_Link Motor_Scan::SERIAL{
    "Log_Read_Serial.txt", "Log_Write_Serial.txt", 0, "", "", true, AZUL, MAGENTA, "", false, true, false};
const Motor_Scan::Estilo_Link Motor_Scan::GATEWAY{
    "Log_Read.txt", "Log_Write.txt", 3, "error ", " ", false, VERDE, VERMELHO, " ", true, false, true};

// One log file, opened for appending for one pass or one write and closed at the end. It is
// opened at its first line, so a pass or a write that logs nothing leaves no file behind. A file
// that cannot be written is reported once per task; polling goes on.
class Motor_Scan::Arquivo_Log {
  public:
    Arquivo_Log(const char* nome, std::set<std::string>& com_falha) : nome_(nome), com_falha_(com_falha) {}
    ~Arquivo_Log() {
        if (arquivo_ == nullptr) return;
        const bool falhou = std::ferror(arquivo_) != 0;
        errno = 0;
        if (std::fclose(arquivo_) != 0 || falhou) Avisa_Falha(errno != 0 ? errno : EIO);
    }
    Arquivo_Log(const Arquivo_Log&) = delete;
    Arquivo_Log& operator=(const Arquivo_Log&) = delete;

    void Linha(const std::string& linha) {
        if (arquivo_ == nullptr && !tentou_abrir_) {
            tentou_abrir_ = true;
            arquivo_ = std::fopen(nome_, "a");
            if (arquivo_ == nullptr) Avisa_Falha(errno);
        }
        if (arquivo_ == nullptr) return;
        std::fputs(linha.c_str(), arquivo_);
        std::fputc('\n', arquivo_);
    }

  private:
    void Avisa_Falha(int erro) {
        if (!com_falha_.insert(nome_).second) return;
        Console(std::string(VERMELHO) + " Error - cannot write the log file " + nome_ + ": " + std::strerror(erro) +
                " (polling goes on)" + NORMAL);
    }

    const char* nome_;
    std::set<std::string>& com_falha_;
    std::FILE* arquivo_ = nullptr;
    bool tentou_abrir_ = false;
};

// ---- Start and end of a task (GUI thread) ---------------------------------------------

Motor_Scan::Motor_Scan(Estado_Supervisao& estado, Tela_Scan& tela, QThreadPool& pool,
                       std::unique_ptr<Esperas> esperas)
    : estado_(estado),
      tela_(tela),
      pool_(pool),
      esperas_(esperas ? std::move(esperas) : std::make_unique<Esperas_Reais>()),
      contexto_(std::make_unique<Receptor_Chamadas>()) {
    supervisorio_Modbus.Usa_Esperas(esperas_.get());
    // The last window closed while polling: stop the task and cut its waits short, so the
    // pool's wait for it at the end of the run is brief and the log files get closed.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, contexto_.get(), [this] {
            estado_.Set_Scan_Equipamento = false;
            esperas_->Interrompe();
        });
}

Motor_Scan::~Motor_Scan() {
    // The owner has waited for the task: nothing of this engine runs any more.
    supervisorio_Modbus.Usa_Esperas(nullptr);
}

void Motor_Scan::Set_Scan() {
    // Set here rather than queued by the task: it is the first change either way.
    tela_.Mostra_Status_Scan(QStringLiteral("On Line"), QString::fromLatin1(ESTILO_ON_LINE));

    // A task that is still ending (Pause enables Play before it has finished its slot) stops at
    // its next check even though the flag is set again; the new task starts once it has ended,
    // so two loops never share the link.
    geracao_scan_.fetch_add(1);
    if (tarefas_ > 0) {
        play_pendente_ = true;
        return;
    }
    Inicia_Tarefa();
}

void Motor_Scan::Inicia_Tarefa() {
    geracao_tarefa_ = geracao_scan_.load();
    // Values count as live only once this task has read them.
    estado_.qualidade.Reinicia();
    auto* worker = new Worker([this](Progress_Callback progress_callback) {
        return execute_this_fn(std::move(progress_callback));
    });
    QObject::connect(
        worker->worker_signals, &WorkerSignals::error, contexto_.get(),
        [this](const QString&, const QString&, const QString& relatorio) { tela_.Falha_Do_Scan(relatorio); },
        Qt::QueuedConnection);
    QObject::connect(
        worker->worker_signals, &WorkerSignals::finished, contexto_.get(), [this] { Fim_Tarefa(); },
        Qt::QueuedConnection);
    ++tarefas_;
    pool_.start(worker);
}

void Motor_Scan::Fim_Tarefa() {
    --tarefas_;
    if (play_pendente_) {
        play_pendente_ = false;
        // Still wanted (no Pause or Stop since, no failure): poll on with a fresh task.
        if (estado_.Set_Scan_Equipamento.load()) {
            Inicia_Tarefa();
            return;
        }
    }
    tela_.Fim_Do_Scan();
}

bool Motor_Scan::Continua_Scan() const {
    return estado_.Set_Scan_Equipamento.load() && geracao_scan_.load() == geracao_tarefa_.load();
}

void Motor_Scan::Na_Tela(std::function<void()> chamada) {
    // Posted as our own event, so a thread checker sees the hand-off (Qt's queue is opaque to it).
    contexto_->Posta(std::move(chamada));
}

// ---- The task (scan thread) ---------------------------------------------------------

QVariant Motor_Scan::execute_this_fn(std::function<void(int)> progress_callback) {
    (void)progress_callback;  // the scan reports no progress
    // However the task ends, the consumers learn that what they hold is no longer being read.
    struct Fim {
        Motor_Scan& motor;
        ~Fim() {
            // What is not polled any more is not a line without answer either.
            motor.Linha_Responde(true);
            motor.estado_.amostras.Publica_Fim_Scan(Agora_ms());
        }
    } fim{*this};
    logs_com_falha_.clear();
    mudas_no_ciclo_.clear();
    mudas_seguidas_.clear();
    mudas_na_vez_anterior_.clear();
    mudas_novas_.clear();
    estado_.Linha_Sem_Resposta = false;
    estado_.Ciclo_ms = 0;
    estado_.Eddress_Show = 1;
    if (supervisorio_Modbus.Get_SerialEnable()) {
        supervisorio_Modbus.Open_Port_Serial();
        if (supervisorio_Modbus.Error_serial() != 0) {
            estado_.Set_Scan_Equipamento = false;
            Na_Tela([this] {
                tela_.Para_Scan();
                tela_.Pergunta_Erro_Porta();
            });
            return QVariant();
        }
        Scan_Eddress_Serial();
    } else {
        // Stopped before the task got here (Pause, or Pause then Play): nothing to connect, and
        // nothing failed.
        if (Continua_Scan()) {
            if (supervisorio_Modbus.Open_Port_TCP(true))
                Publica_Gateway(Amostra::Tipo::Gateway_Conectado);
            else
                Falha_Gateway();
        }
        Scan_Eddress_TCP();
        supervisorio_Modbus.Open_Port_TCP(false);
    }
    return QVariant();
}

void Motor_Scan::Falha_Gateway() {
    // One line that says why, on the console and in the read log; the reads of the cycle that
    // did not happen count as errors of their devices, as a failed block read does.
    {
        const std::string causa = supervisorio_Modbus.Causa_Falha_Gateway();
        const std::string texto = "- gateway " + supervisorio_Modbus.Get_TCP_IP() + ":" +
                                  std::to_string(supervisorio_Modbus.Get_PORT_TCP_IP()) + ": " +
                                  (causa.empty() ? std::string("failure") : causa);
        Console(std::string(VERMELHO) + " Error " + texto + " " + NORMAL);
        Arquivo_Log log(GATEWAY.log_leitura, logs_com_falha_);
        log.Linha("Error " + texto);
        const std::int64_t agora = Agora_ms();
        // A lost connection cost the cycle's requests, which went out; a gateway that could not
        // be reached was sent nothing, so nothing counts as sent.
        const bool enviados = supervisorio_Modbus.conexao_perdida();
        for (int n = 0; n < Total_Slots(); ++n) {
            const Read_Registro_Dic& r = estado_.Read_Regitro_RS485[n];
            if (!r.Enable.load()) continue;
            estado_.qualidade.Leitura_Falha(n);
            Publica_Leitura_Falha(n, agora);
            Atualiza_Msg_RX_Error(r.Address.load(), 1);
            Marca_Slot(n);
            if (enviados) Set_Atualiza_Tela(r.Address.load());
        }
    }
    Publica_Gateway(Amostra::Tipo::Gateway_Falhou);
    const QString texto = QStringLiteral(" Erro de Comunicação \n Address: %1 \n Porta: %2 ")
                              .arg(QString::fromStdString(supervisorio_Modbus.Get_TCP_IP()))
                              .arg(supervisorio_Modbus.Get_PORT_TCP_IP());
    Na_Tela([this] { Status_Off_Line(tela_); });
    Na_Tela([this, texto] { tela_.Prepara_Mensagem_Erro(texto); });
    estado_.Set_Scan_Equipamento = false;
    supervisorio_Modbus.viewError(1);
}

void Motor_Scan::Set_Atualiza_Tela(int Eddress) {
    const int eq = estado_.Equipamento_Do_Endereco(Eddress);
    if (eq == 0) return;
    ++estado_.Contadores_Equipamento[static_cast<std::size_t>(eq)].TX;
}

void Motor_Scan::Marca_Slot(int n) {
    estado_.Marca_Atualizacao(estado_.catalogo().Equipamento_Do_Slot(n));
}

void Motor_Scan::Atualiza_Msg_RX_Error(int Eddress, int Tipo) {
    const int eq = estado_.Equipamento_Do_Endereco(Eddress);
    if (eq == 0) return;
    Contadores_Msg& c = estado_.Contadores_Equipamento[static_cast<std::size_t>(eq)];
    if (Tipo == 0)
        ++c.RX;
    else
        ++c.Error;
}

int Motor_Scan::Total_Slots() const {
    return estado_.catalogo().total_slots();
}

void Motor_Scan::Publica_Leitura_Falha(int n, std::int64_t t_ms) {
    estado_.amostras.Publica_Leitura_Falha(n, static_cast<long>(estado_.Read_Regitro_RS485[n].Value.toInt()), t_ms);
}

void Motor_Scan::Publica_Gateway(Amostra::Tipo tipo) {
    Amostra a;
    a.tipo = tipo;
    a.t_ms = Agora_ms();
    estado_.amostras.Publica(a);
}

void Motor_Scan::Publica_Escrita(int n, Numero valor, Amostra::Resultado_Escrita resultado) {
    Amostra a;
    a.tipo = Amostra::Tipo::Escrita;
    a.slot = n;
    a.bruto = static_cast<long>(valor.toInt());
    a.t_ms = Agora_ms();
    a.equipamento = estado_.catalogo().Equipamento_Do_Slot(n);
    a.escrita = resultado;
    estado_.amostras.Publica(a);
}

// ---- Rules both links share -----------------------------------------------------------

void Motor_Scan::Repete_Ciclos(void (Motor_Scan::*ciclo)()) {
    while (Continua_Scan()) {
        const double inicio = get_Time();
        ciclo_completo_ = false;
        (this->*ciclo)();
        // Only a cycle that went through every slot tells how long a device waits for its turn.
        if (ciclo_completo_) estado_.Ciclo_ms = static_cast<std::int64_t>((get_Time() - inicio) * 1000.0);
        // An idle cycle (nothing enabled, nothing pending) must not spin.
        while (get_Time() - inicio < 0.001) esperas_->Espera_Linha(0.001);
    }
}

void Motor_Scan::Passo_Escrita(const Estilo_Link& link) {
    for (int n = 0; n < Total_Slots(); ++n) {
        Write_Registro_Dic& w = estado_.Write_Registro_RS485[n];
        if (w.Flag.load()) {
            const int endereco = w.Address.load();
            estado_.Eddress_Show = endereco;
            if (link.seleciona_unidade) supervisorio_Modbus.config_Address_Write(endereco);
            if (supervisorio_Modbus.Error_serial() == 1) {
                estado_.Set_Scan_Equipamento = false;
                break;
            }
            if (esperas_->Interrompidas()) break;
            if (w.Flag.load()) Envia_Escrita(n, link.registro_e_o_slot ? n : w.Registry.load(), link);
        }
        if (!Continua_Scan()) break;
    }
}

// Sends the pending write of slot n as register `enviado` and settles the slot: success clears
// it; a failure uses up one retry, or gives the write up when none is left, and waits 1 s.
void Motor_Scan::Envia_Escrita(int n, int enviado, const Estilo_Link& link) {
    Write_Registro_Dic& w = estado_.Write_Registro_RS485[n];
    // Flag first, then the value: never a value older than the flag.
    const unsigned pedido = w.Pedido.load();
    const Numero valor = w.Value.load();
    // A request the operator queued while this one was on the line keeps its flag and its retries:
    // it goes out in the next pass.
    auto outro_pedido = [&] { return w.Pedido.load() != pedido; };
    auto assenta = [&](auto&& mudanca) {
        if (outro_pedido()) return;
        mudanca();
        if (outro_pedido()) {  // it came meanwhile: as the operator queued it
            w.Retry = 3;
            w.Flag = true;
        }
    };
    const int registro = w.Registry.load();
    Arquivo_Log log(link.log_escrita, logs_com_falha_);
    const int eq = estado_.catalogo().Equipamento_Do_Slot(n);
    w.Na_Linha = pedido;
    estado_.Marca_Atualizacao(eq);
    struct Fora_Da_Linha {
        Write_Registro_Dic& w;
        ~Fora_Da_Linha() { w.Na_Linha = 0; }
    } fora{w};
    if (!supervisorio_Modbus.WriteSingleRegister(enviado, valor)) {
        // Refused because the program is ending, not failed: nothing went out, nothing to say.
        if (esperas_->Interrompidas()) return;
        assenta([&] {
            if (w.Retry.load() != 0)
                --w.Retry;
            else
                w.Flag = false;  // given up
            if (link.desiste_ao_gastar_a_ultima && w.Retry.load() == 0) w.Flag = false;
        });
        const std::string texto = Texto_Numero(n, 3) + " Error write - " + Texto_Numero(registro, 3) + " :" + w.Msg;
        Console(std::string(link.cor_escrita_falha) + " " + texto + NORMAL);
        log.Linha(link.antes_falha_escrita + texto);
        const bool desistiu = !w.Flag.load() && !outro_pedido();
        Publica_Escrita(n, valor,
                        w.Flag.load() ? Amostra::Resultado_Escrita::Falhou : Amostra::Resultado_Escrita::Desistiu);
        if (desistiu) Desiste(n, pedido);
        w.Na_Linha = 0;
        estado_.Marca_Atualizacao(eq);
        esperas_->Espera_Linha(1.0);
    } else {
        const std::string texto = Texto_Numero(n, 3) + " write ok -" + w.Msg + " Registro: " + Texto_Numero(registro, 3) +
                                  " - valor:" + Alinha_Direita(valor.texto(), 4);
        Console(std::string(link.cor_escrita_ok) + " " + texto + NORMAL);
        log.Linha(texto);
        assenta([&] {
            w.Flag = false;
            w.Retry = 0;
        });
        Publica_Escrita(n, valor, Amostra::Resultado_Escrita::Enviada);
        w.Na_Linha = 0;
        estado_.Marca_Atualizacao(eq);
    }
}

// Settles the read of slot n: `valor` is what was read, or null when the read failed (answered
// without a value, or not answered: `resposta` says which).
void Motor_Scan::Registra_Leitura(int n, const long* valor, Resposta resposta, Arquivo_Log& log,
                                  const Estilo_Link& link) {
    Read_Registro_Dic& r = estado_.Read_Regitro_RS485[n];
    const int registro = r.Registry.load();
    if (valor != nullptr) {
        // While a write of this slot is queued or on the line, the panel shows what the operator
        // typed: a read that was asked before the write went out holds the old value.
        const Write_Registro_Dic& w = estado_.Write_Registro_RS485[n];
        if (!w.Flag.load() && w.Na_Linha.load() == 0) r.Value = Numero(*valor);
        estado_.Lido_Do_Equipamento[n] = true;
        const std::int64_t agora = Agora_ms();
        estado_.qualidade.Leitura_Boa(n, agora);
        estado_.amostras.Publica_Leitura_Boa(n, *valor, agora);
        const std::string linha = "Read " + Texto_Numero(n, 3) + ": " + Texto_Numero(registro, link.largura_registro) + " -> " +
                                  Alinha_Esquerda(r.Msg, 15) + ": " + Texto_Numero(*valor, 3);
        Console(linha);
        log.Linha(linha);
        Atualiza_Msg_RX_Error(estado_.Eddress_Show.load(), 0);
    } else {
        if (resposta == Resposta::Valor_Ruim) {
            const std::int64_t agora = Agora_ms();
            estado_.qualidade.Leitura_Ruim(n, agora);
            estado_.amostras.Publica_Leitura_Ruim(n, static_cast<long>(r.Value.toInt()), agora);
        } else {
            estado_.qualidade.Leitura_Falha(n);
            Publica_Leitura_Falha(n, Agora_ms());
        }
        const std::string texto = Texto_Numero(n, 3) + " - " + Texto_Numero(registro) + ": Error " + Alinha_Esquerda(r.Msg, 15);
        Console(std::string(VERMELHO) + " " + texto + " " + NORMAL);
        log.Linha(link.antes_falha_leitura + texto + link.depois_falha_leitura);
        if (link.limpa_apos_falha) {
            esperas_->Espera_Linha(1.0);
            supervisorio_Modbus.Limpa_Buffer();
        }
        Atualiza_Msg_RX_Error(estado_.Eddress_Show.load(), 1);
    }
}

void Motor_Scan::Desiste(int n, unsigned pedido) {
    estado_.Write_Registro_RS485[n].Desistido = pedido;
    Marca_Slot(n);
    Na_Tela([this, n] { tela_.Escrita_Desistida(n); });
}

void Motor_Scan::Pula_Leitura(int n) {
    estado_.qualidade.Leitura_Falha(n);
    Publica_Leitura_Falha(n, Agora_ms());
    Marca_Slot(n);
}

void Motor_Scan::Linha_Responde(bool responde) {
    if (estado_.Linha_Sem_Resposta.load() != responde) return;  // no change
    estado_.Linha_Sem_Resposta = !responde;
    Amostra a;
    a.tipo = responde ? Amostra::Tipo::Linha_Respondeu : Amostra::Tipo::Linha_Sem_Resposta;
    a.t_ms = Agora_ms();
    if (!responde) {
        Console(std::string(VERMELHO) + " Error - the line does not answer: no unit answers " + NORMAL);
        // Whatever each device's last reads said, none of its values is live now: every section is
        // marked at once, not one by one as the cycle reaches it.
        for (int n = 0; n < Total_Slots(); ++n) {
            if (!estado_.Read_Regitro_RS485[n].Enable.load()) continue;
            estado_.qualidade.Leitura_Falha(n);
            Publica_Leitura_Falha(n, a.t_ms);
        }
    }
    estado_.amostras.Publica(a);
    for (int eq = 1; eq <= estado_.Total_Equipamentos(); ++eq) estado_.Marca_Atualizacao(eq);
}

void Motor_Scan::Unidade_Respondeu(int endereco, bool respondeu) {
    if (respondeu) {
        mudas_seguidas_.clear();
        mudas_novas_.clear();
        mudas_na_vez_anterior_.erase(endereco);
        Linha_Responde(true);
        return;
    }
    mudas_no_ciclo_.insert(endereco);
    mudas_seguidas_.insert(endereco);
    // One silent device is that device; a second unit silent in a row, with no answer between, is
    // the line. A unit already silent at its previous turn tells nothing new of the line (two
    // devices switched off side by side would otherwise be a dead line at every cycle), unless
    // every polled unit is silent now.
    if (mudas_na_vez_anterior_.insert(endereco).second) mudas_novas_.insert(endereco);
    if (mudas_novas_.size() >= 2 ||
        (!mudas_novas_.empty() && mudas_seguidas_.size() >= Unidades_Polidas() && mudas_seguidas_.size() >= 2))
        Linha_Responde(false);
}

std::size_t Motor_Scan::Unidades_Polidas() const {
    std::set<int> unidades;
    for (int n = 0; n < Total_Slots(); ++n)
        if (estado_.Read_Regitro_RS485[n].Enable.load()) unidades.insert(estado_.Read_Regitro_RS485[n].Address.load());
    return unidades.size();
}

// ---- Serial link --------------------------------------------------------------------

void Motor_Scan::Scan_Eddress_Serial() {
    estado_.Retry_write = 3;
    if (!supervisorio_Modbus.conect_Serial()) {
        // The operator is told why and offered the settings, instead of a silent "Off Line".
        Console(std::string(VERMELHO) + " Error opening port " + supervisorio_Modbus.Get_SerialPort() + ": " +
                supervisorio_Modbus.Ultima_Falha() + " " + NORMAL);
        estado_.Set_Scan_Equipamento = false;
        Na_Tela([this] { tela_.Pergunta_Erro_Porta(); });
        return;
    }
    if (supervisorio_Modbus.Error_serial() != 0) estado_.Set_Scan_Equipamento = false;
    Repete_Ciclos(&Motor_Scan::Scan_Equipamentos_Serial);
}

void Motor_Scan::Scan_Equipamentos_Serial() {
    Scan_Equipamentos_Write_Serial();
    Arquivo_Log log(SERIAL.log_leitura, logs_com_falha_);
    mudas_no_ciclo_.clear();
    int n = 0;
    for (; n < Total_Slots(); ++n) {
        Read_Registro_Dic& r = estado_.Read_Regitro_RS485[n];
        Write_Registro_Dic& w = estado_.Write_Registro_RS485[n];
        if (!r.Enable.load()) {
            w.Flag = false;  // a write for a device that is not polled is dropped
            continue;
        }
        if (esperas_->Interrompidas()) break;  // the program is ending
        // A unit that did not answer in this cycle is not asked again until the next one: each of
        // its reads would cost the time-out and the flush, and the next unit tells sooner whether
        // the line itself is silent.
        if (mudas_no_ciclo_.count(r.Address.load()) != 0) {
            Pula_Leitura(n);
            if (!Continua_Scan()) break;
            continue;
        }
        // A pending write with attempts left goes out before the next read (forced write pass).
        for (int k = 0; k < Total_Slots(); ++k) {
            Write_Registro_Dic& p = estado_.Write_Registro_RS485[k];
            if (p.Flag.load() && p.Retry.load() != 0) {
                --p.Retry;
                Scan_Equipamentos_Write_Serial();
                esperas_->Espera_Linha(0.5);
                estado_.Eddress_Show = 255;  // the next read selects its unit again
                break;
            }
        }
        if (!w.Flag.load()) {
            const int endereco = r.Address.load();
            if (endereco != estado_.Eddress_Show.load()) {
                supervisorio_Modbus.config_Address_Read(endereco);
                estado_.Eddress_Show = endereco;
                if (supervisorio_Modbus.Error_serial() == 1) {
                    estado_.Set_Scan_Equipamento = false;
                    break;
                }
            }
            esperas_->Espera_Linha(r.Sleep.load());
            if (esperas_->Interrompidas()) break;
            bool lido = false;
            long valor = 0;
            Resposta resposta = Resposta::Sem_Resposta;
            try {
                const Leitura_Registro resultado = supervisorio_Modbus.readHoldingRegistersSingle(r.Registry.load());
                if (const long* v = std::get_if<long>(&resultado)) {
                    valor = *v;
                    lido = true;
                    resposta = Resposta::Valor;
                } else {
                    resposta = Resposta::Valor_Ruim;  // 65535: the device's "error reading"
                }
            } catch (const TimeoutError&) {
            } catch (const CRCCheckFailedException&) {
            } catch (const SerialPortNotOpenedException&) {
            } catch (const ConnectionException&) {
            } catch (const ModbusException&) {
                resposta = Resposta::Valor_Ruim;  // an exception reply: the device answered
            } catch (...) {
                // counted and logged like the marker
            }
            Unidade_Respondeu(r.Address.load(), resposta != Resposta::Sem_Resposta);
            Registra_Leitura(n, lido ? &valor : nullptr, resposta, log, SERIAL);
        } else if (estado_.Retry_write.load() == 0) {
            w.Flag = false;  // the read pass gives up on it
            Console(std::string(VERMELHO) + " Cancel " + w.Msg + NORMAL);
            log.Linha("Cancel " + w.Msg);
            Publica_Escrita(n, w.Value.load(), Amostra::Resultado_Escrita::Cancelada);
            Desiste(n, w.Pedido.load());
        } else {
            // Start the cycle again, so the write pass comes first.
            --estado_.Retry_write;
            break;
        }
        Marca_Slot(n);
        Set_Atualiza_Tela(estado_.Eddress_Show.load());
        if (!Continua_Scan()) break;
    }
    ciclo_completo_ = n >= Total_Slots();
}

void Motor_Scan::Scan_Equipamentos_Write_Serial() { Passo_Escrita(SERIAL); }

// ---- Gateway link -------------------------------------------------------------------

void Motor_Scan::Scan_Eddress_TCP() {
    if (supervisorio_Modbus.Error_serial() != 0) estado_.Set_Scan_Equipamento = false;
    if (!supervisorio_Modbus.Conectado()) {
        estado_.Set_Scan_Equipamento = false;
        return;
    }
    Repete_Ciclos(&Motor_Scan::Scan_Equipamentos_TCP);
    // Ended by Pause, Stop or a failure, not by a newer Play: show the stop at once.
    if (!estado_.Set_Scan_Equipamento.load()) {
        const int geracao = geracao_tarefa_.load();
        Na_Tela([this, geracao] {
            if (geracao_scan_.load() != geracao) return;  // a newer Play owns the controls now
            tela_.Para_Scan();
            Status_Off_Line(tela_);
        });
    }
}

void Motor_Scan::Scan_Equipamentos_TCP() {
    Scan_Equipamentos_Write_TCP();
    esperas_->Espera_Linha(1.0);
    if (esperas_->Interrompidas()) return;  // the program is ending: no more requests
    const Leitura_Bloco bloco_1 = supervisorio_Modbus.readHoldingRegistersMultiple(0, BLOCO_1_QUANTIDADE);
    esperas_->Espera_Linha(0.5);
    if (esperas_->Interrompidas()) return;
    const int bloco_2_quantidade = Total_Slots() - BLOCO_2_INICIO;
    const Leitura_Bloco bloco_2 =
        supervisorio_Modbus.readHoldingRegistersMultiple(BLOCO_2_INICIO, bloco_2_quantidade);

    // The client does not reconnect: with the connection gone every further cycle would only
    // count errors, so the task ends as when the gateway could not be reached.
    if (supervisorio_Modbus.conexao_perdida()) {
        Falha_Gateway();
        return;
    }

    // A block that failed stores nothing: each enabled slot of it counts one Error.
    const auto* valores_1 = std::get_if<std::vector<long>>(&bloco_1);
    const auto* valores_2 = std::get_if<std::vector<long>>(&bloco_2);
    if (valores_1 != nullptr && valores_1->size() != static_cast<std::size_t>(BLOCO_1_QUANTIDADE))
        valores_1 = nullptr;
    if (valores_2 != nullptr && valores_2->size() != static_cast<std::size_t>(bloco_2_quantidade))
        valores_2 = nullptr;

    // The gateway shows 65535 for what it could not read: a device all of whose values read so
    // did not answer it; one that has values besides is there, and only those values are bad.
    auto resultado_do_slot = [&](int n) -> Leitura_Registro {
        if (n < BLOCO_2_INICIO && valores_1 != nullptr)
            return Supervisorio_Modbus::readHoldingRegistersMax((*valores_1)[n]);
        if (n >= BLOCO_2_INICIO && valores_2 != nullptr)
            return Supervisorio_Modbus::readHoldingRegistersMax((*valores_2)[n - BLOCO_2_INICIO]);
        return std::string(MARCA_ERRO_LEITURA);
    };
    std::vector<char> respondeu(static_cast<std::size_t>(estado_.Total_Equipamentos() + 1), 0);
    std::vector<char> polido(respondeu.size(), 0);
    for (int n = 0; n < Total_Slots(); ++n) {
        if (!estado_.Read_Regitro_RS485[n].Enable.load()) continue;
        const int eq = estado_.catalogo().Equipamento_Do_Slot(n);
        if (eq <= 0 || eq >= static_cast<int>(respondeu.size())) continue;
        polido[static_cast<std::size_t>(eq)] = 1;
        if (std::holds_alternative<long>(resultado_do_slot(n))) respondeu[static_cast<std::size_t>(eq)] = 1;
    }
    int polidos = 0, responderam = 0;
    for (std::size_t eq = 1; eq < respondeu.size(); ++eq) {
        polidos += polido[eq];
        responderam += respondeu[eq];
    }
    // Every device behind the gateway silent at once (more than one polled): the line behind it.
    if (responderam > 0)
        Linha_Responde(true);
    else if (polidos > 1)
        Linha_Responde(false);

    Arquivo_Log log(GATEWAY.log_leitura, logs_com_falha_);
    int n = 0;
    for (; n < Total_Slots(); ++n) {
        Read_Registro_Dic& r = estado_.Read_Regitro_RS485[n];
        if (!r.Enable.load()) {
            estado_.Write_Registro_RS485[n].Flag = false;
            continue;
        }
        const int endereco = r.Address.load();
        if (endereco != estado_.Eddress_Show.load()) estado_.Eddress_Show = endereco;  // nothing is sent

        const Leitura_Registro resultado = resultado_do_slot(n);
        const long* valor = std::get_if<long>(&resultado);
        const int eq = estado_.catalogo().Equipamento_Do_Slot(n);
        const bool equipamento_respondeu =
            eq > 0 && eq < static_cast<int>(respondeu.size()) && respondeu[static_cast<std::size_t>(eq)] != 0;
        const Resposta resposta = valor != nullptr          ? Resposta::Valor
                                  : equipamento_respondeu ? Resposta::Valor_Ruim
                                                          : Resposta::Sem_Resposta;
        Registra_Leitura(n, valor, resposta, log, GATEWAY);
        Marca_Slot(n);
        Set_Atualiza_Tela(estado_.Eddress_Show.load());
        if (!Continua_Scan()) break;
    }
    ciclo_completo_ = n >= Total_Slots();
}

void Motor_Scan::Scan_Equipamentos_Write_TCP() { Passo_Escrita(GATEWAY); }
