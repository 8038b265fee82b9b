// Scan engine against the case simulator (serial over a pty, gateway over TCP), with a recorded
// GUI and waits of the test's own: exact console and log lines, stored values, value quality,
// counters, retries, what the GUI is told and when, the end of the program. No window is built.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Fluxo_Amostras.h"
#include "Mapa_RS485.h"
#include "Motor_Scan.h"
#include "Qualidade.h"
#include "Registro_Equipamentos.h"
#include "esperas_teste.h"
#include "console_capturada.h"
#include "scan_support.h"
#include "so_habilita.h"
#include "supervisorio_Modbus.h"

using namespace scan_test;

namespace {

const std::string VERMELHO = "\x1b[41m";
const std::string VERDE = "\x1b[42m";
const std::string AZUL = "\x1b[44m";
const std::string MAGENTA = "\x1b[45m";
const std::string NORMAL = "\x1b[0;0;0m";
const QString ON_LINE = "color: rgb(255, 255, 255);\nbackground-color: rgb(0,0,0)";
const QString OFF_LINE = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0)";

// Text helpers of the expected lines, written independently of the engine's.
std::string d(long v, int w) {
    std::string s = std::to_string(v);
    return s.size() >= static_cast<std::size_t>(w) ? s : std::string(w - s.size(), ' ') + s;
}
std::string e15(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n >= 15 ? s : s + std::string(15 - n, ' ');
}
// The tables of the state under test (one per test, made by the fixture).
const Estado_Supervisao* estado_em_teste = nullptr;
const Read_Registro_Dic& leitura_de(int n) { return estado_em_teste->Read_Regitro_RS485[n]; }
const Write_Registro_Dic& escrita_de(int n) { return estado_em_teste->Write_Registro_RS485[n]; }

std::string linha_leitura_serial(int n, long valor) {
    const auto& r = leitura_de(n);
    return "Read " + d(n, 3) + ": " + std::to_string(r.Registry.load()) + " -> " + e15(r.Msg) + ": " + d(valor, 3);
}
std::string linha_leitura_gateway(int n, long valor) {
    const auto& r = leitura_de(n);
    return "Read " + d(n, 3) + ": " + d(r.Registry.load(), 3) + " -> " + e15(r.Msg) + ": " + d(valor, 3);
}
std::string falha_leitura(int n) {
    const auto& r = leitura_de(n);
    return d(n, 3) + " - " + std::to_string(r.Registry.load()) + ": Error " + e15(r.Msg);
}
std::string escrita_ok(int n, const std::string& valor) {
    const auto& w = escrita_de(n);
    std::string v = valor.size() >= 4 ? valor : std::string(4 - valor.size(), ' ') + valor;
    return d(n, 3) + " write ok -" + w.Msg + " Registro: " + d(w.Registry.load(), 3) + " - valor:" + v;
}
std::string falha_escrita(int n) {
    const auto& w = escrita_de(n);
    return d(n, 3) + " Error write - " + d(w.Registry.load(), 3) + " :" + w.Msg;
}

long conta(const std::vector<std::string>& linhas, const std::string& l) {
    return std::count(linhas.begin(), linhas.end(), l);
}

// The GUI as the engine sees it: every call in order, and whether one came off the GUI thread.
class Tela_Gravada : public Tela_Scan {
  public:
    struct Chamada {
        std::string nome;
        QString texto;
        QString estilo;
        bool operator==(const Chamada& o) const { return nome == o.nome && texto == o.texto && estilo == o.estilo; }
    };

    void Mostra_Status_Scan(const QString& texto, const QString& estilo) override { Grava({"status", texto, estilo}); }
    void Prepara_Mensagem_Erro(const QString& texto) override { Grava({"mensagem", texto, {}}); }
    void Pergunta_Erro_Porta() override { Grava({"pergunta", {}, {}}); }
    void Para_Scan() override { Grava({"parada", {}, {}}); }
    void Falha_Do_Scan(const QString& relatorio) override { Grava({"falha", relatorio, {}}); }
    void Fim_Do_Scan() override { Grava({"fim", {}, {}}); }

    std::vector<Chamada> chamadas;  // GUI thread
    int fora_da_thread_gui = 0;

    long vezes(const std::string& nome) const {
        return std::count_if(chamadas.begin(), chamadas.end(), [&](const Chamada& c) { return c.nome == nome; });
    }

  private:
    void Grava(Chamada c) {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++fora_da_thread_gui;
        chamadas.push_back(std::move(c));
    }
};

void PrintTo(const Tela_Gravada::Chamada& c, std::ostream* os) {
    *os << c.nome << "(" << c.texto.toStdString() << (c.estilo.isEmpty() ? "" : ", " + c.estilo.toStdString()) << ")";
}
const Tela_Gravada::Chamada ST_ON{"status", "On Line", ON_LINE};
const Tela_Gravada::Chamada ST_OFF{"status", "Off Line", OFF_LINE};
const Tela_Gravada::Chamada PARADA{"parada", {}, {}};
const Tela_Gravada::Chamada FIM{"fim", {}, {}};

// Waits that wait for nothing: each is recorded with the unit then selected, and an action can
// run at a marked one (a Pause, the end of the program, a write queued by the operator).
class Esperas_Gravadas : public Esperas_Reais {
  public:
    struct Registro {
        double segundos;
        int eddress;
    };
    explicit Esperas_Gravadas(const Estado_Supervisao& estado) : estado_(estado) {}
    void Espera_Linha(double s) override {
        std::function<void()> acao;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            registros_.push_back({s, estado_.Eddress_Show.load()});
            if (s == marcada_ && acao_) acao.swap(acao_);
        }
        if (acao) acao();
    }
    // `acao` runs once, at the first wait of `segundos`.
    void Marca(double segundos, std::function<void()> acao) {
        std::lock_guard<std::mutex> lock(mutex_);
        marcada_ = segundos;
        acao_ = std::move(acao);
    }
    std::vector<Registro> registros() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return registros_;
    }

  private:
    const Estado_Supervisao& estado_;
    mutable std::mutex mutex_;
    std::vector<Registro> registros_;
    double marcada_ = -1;
    std::function<void()> acao_;
};

// Real waits, scaled, counting how many scan threads are inside one at the same time.
class Esperas_Contando : public Esperas_Escaladas {
  public:
    Esperas_Contando() : Esperas_Escaladas(0.01) {}
    void Espera_Linha(double s) override {
        const int agora = ++dentro_;
        int m = max_dentro.load();
        while (agora > m && !max_dentro.compare_exchange_weak(m, agora)) {
        }
        Esperas_Escaladas::Espera_Linha(s);
        --dentro_;
    }
    std::atomic<int> max_dentro{0};

  private:
    std::atomic<int> dentro_{0};
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tables as the program starts them: map, initial values, unit addresses, the Wexa off.
        estado_em_teste = estado.get();
        pasta = std::make_unique<Pasta_Trabalho>();
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) iniciais.push_back(Read_Regitro_RS485[n].Value.load());
    }
    void TearDown() override {
        Set_Scan_Equipamento = false;
        pool.waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(tela.fora_da_thread_gui, 0);
        if (motor) link().Open_Port_Serial();  // releases whatever the test left open
        motor.reset();
        pasta.reset();
        estado_em_teste = nullptr;
    }

    // The engine, with its link adapter set as the test asked so far.
    void Cria_Motor(std::unique_ptr<Esperas> esperas = std::make_unique<Esperas_Escaladas>(0.01)) {
        motor = std::make_unique<Motor_Scan>(*estado, tela, pool, std::move(esperas));
        for (const auto& ajuste : ajustes_) ajuste(link());
        ajustes_.clear();
    }
    Supervisorio_Modbus& link() { return motor->supervisorio_Modbus; }
    // Lowers every refresh flag, so that a test sees which ones the engine raises.
    void Baixa_Atualizacoes() {
        for (auto& f : estado->Atualiza_Equipamento) f = false;
    }
    bool atualizado(int eq) const { return estado->Atualiza_Equipamento[static_cast<std::size_t>(eq)].load(); }
    // A setting of the link adapter: now, or as soon as the engine (which owns the adapter) exists.
    void Ajusta(std::function<void(Supervisorio_Modbus&)> ajuste) {
        if (motor)
            ajuste(link());
        else
            ajustes_.push_back(std::move(ajuste));
    }
    // What Play, Pause and Stop do to the engine.
    void Play() {
        Set_Scan_Equipamento = true;
        motor->Set_Scan();
    }
    void Pause() { Set_Scan_Equipamento = false; }

    void Serial(const Simulador& sim, double timeout = 0.3) {
        const std::string pty = sim.pty();
        Ajusta([pty, timeout](Supervisorio_Modbus& m) {
            m.Set_SerialEnable(true);
            m.Set_SerialPort(pty);
            m.Set_TimeOut(timeout);
        });
    }
    void Gateway(int porta) {
        Ajusta([porta](Supervisorio_Modbus& m) {
            m.Set_SerialEnable(false);
            m.Set_TCP_IP("127.0.0.1");
            m.Set_PORT_TCP_IP(porta);
        });
    }
    // Only these devices are polled.
    void So_Habilita(std::initializer_list<int> equipamentos) { ::So_Habilita(*estado, equipamentos); }
    void Enfileira_Escrita(int slot, Numero valor, int eq) { estado->Enfileira_Escrita(slot, valor, eq); }
    Contadores_Msg& contador(int eq) { return estado->Contadores_Equipamento[eq]; }
    Qualidade Qualidade_Slot(int n) const { return estado->qualidade.Do_Slot(n); }
    int primeiro(int eq) const { return estado->catalogo().Equipamento(eq).primeiro_slot; }
    int quantidade(int eq) const { return Quantidade_Slots(estado->catalogo().Equipamento(eq)); }
    // A queue of the sample stream, as another consumer subscribes it.
    std::shared_ptr<Fila_Amostras> Assina() {
        auto fila = std::make_shared<Fila_Amostras>(100000);
        estado->amostras.Assina(fila);
        return fila;
    }
    static std::vector<Amostra> Tudo(Fila_Amostras& fila) {
        std::vector<Amostra> v;
        fila.Retira(v);
        return v;
    }
    // Every task has ended and the GUI has been told.
    bool Fim_Da_Tarefa() {
        return Ate([&] { return motor->tarefas_scan() == 0 && tela.vezes("fim") > 0; });
    }

    std::unique_ptr<Estado_Supervisao> estado = std::make_unique<Estado_Supervisao>(Catalogo_Do_Caso());
    std::array<Read_Registro_Dic, DEFAULT_MAX_REGISTRE>& Read_Regitro_RS485 = estado->Read_Regitro_RS485;
    std::array<Write_Registro_Dic, DEFAULT_MAX_REGISTRE>& Write_Registro_RS485 = estado->Write_Registro_RS485;
    std::atomic<bool>& Set_Scan_Equipamento = estado->Set_Scan_Equipamento;
    std::atomic<int>& Eddress_Show = estado->Eddress_Show;
    std::atomic<int>& Retry_write = estado->Retry_write;
    Tela_Gravada tela;
    QThreadPool pool;
    std::unique_ptr<Motor_Scan> motor;
    std::unique_ptr<Pasta_Trabalho> pasta;
    std::vector<Numero> iniciais;

  private:
    std::vector<std::function<void(Supervisorio_Modbus&)>> ajustes_;
};

// What the other consumers are told besides the reads: the kinds in order, and how the writes of
// one slot settled.
std::vector<Amostra::Tipo> avisos_de(const std::vector<Amostra>& v) {
    std::vector<Amostra::Tipo> t;
    for (const Amostra& a : v)
        if (a.tipo != Amostra::Tipo::Leitura && a.tipo != Amostra::Tipo::Escrita) t.push_back(a.tipo);
    return t;
}
std::vector<Amostra::Resultado_Escrita> escritas_de(const std::vector<Amostra>& v, int slot, long bruto, int eq) {
    std::vector<Amostra::Resultado_Escrita> r;
    for (const Amostra& a : v) {
        if (a.tipo != Amostra::Tipo::Escrita || a.slot != slot) continue;
        EXPECT_EQ(a.bruto, bruto);
        EXPECT_EQ(a.equipamento, eq);
        EXPECT_GT(a.t_ms, 0);
        r.push_back(a.escrita);
    }
    return r;
}
using RE = Amostra::Resultado_Escrita;
using TA = Amostra::Tipo;

std::vector<int> slots_de(const std::vector<Amostra>& v, std::size_t quantos) {
    std::vector<int> s;
    for (std::size_t i = 0; i < v.size() && i < quantos; ++i) s.push_back(v[i].slot);
    return s;
}

// ---- Serial link, end to end --------------------------------------------------------

TEST_F(EngineTest, SerialPassReadsStoresPrintsLogsAndMarksEveryEnabledSlot) {
    Simulador sim({"--set", "9:7=1017", "--set", "7:14=1801"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    const std::vector<long> imagem = Imagem_Gateway(sim);
    Serial(sim);
    So_Habilita({EQ_QUELT, EQ_LUMO});
    ASSERT_NE(iniciais[0], Numero(1017));
    const int kalder = primeiro(EQ_KALDER);
    estado->qualidade.Leitura_Boa(kalder, 1);  // from an earlier task: not live in the new one
    Cria_Motor();
    Baixa_Atualizacoes();

    Console_Capturada saida;
    Play();
    EXPECT_EQ(tela.chamadas, std::vector<Tela_Gravada::Chamada>{ST_ON});  // at once, on Play
    EXPECT_EQ(Qualidade_Slot(kalder), Qualidade::Sem_Leitura);
    ASSERT_TRUE(Ate([&] { return contador(EQ_LUMO).RX.load() >= 4; }));
    std::vector<Numero> lidos;
    for (int n = 0; n < 6; ++n) lidos.push_back(Read_Regitro_RS485[n].Value.load());
    Pause();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = saida.linhas();

    std::vector<std::string> esperado;
    for (int n = 0; n < 6; ++n) {
        esperado.push_back(linha_leitura_serial(n, imagem[n]));
        EXPECT_EQ(lidos[n], Numero(imagem[n])) << n;
        EXPECT_EQ(Qualidade_Slot(n), Qualidade::Boa) << n;
        EXPECT_TRUE(estado->Lido_Do_Equipamento[n].load()) << n;
    }
    ASSERT_GE(console.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(console.begin(), console.begin() + 6), esperado);
    const auto log = pasta->linhas("Log_Read_Serial.txt");
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 6), esperado);

    // Only the two units were asked.
    for (const QJsonObject& o : sim.pedidos("rtu", -1, 3)) {
        const int unit = o.value("unit").toInt();
        EXPECT_TRUE(unit == 9 || unit == 7) << unit;
    }
    EXPECT_EQ(contador(EQ_QUELT).Error.load(), 0);
    EXPECT_GE(contador(EQ_QUELT).TX.load(), 2);
    EXPECT_EQ(contador(EQ_KALDER).TX.load(), 0);
    // The refresh flags of the polled devices only, raised in the supervision state.
    EXPECT_TRUE(atualizado(EQ_QUELT));
    EXPECT_TRUE(atualizado(EQ_LUMO));
    EXPECT_FALSE(atualizado(EQ_KALDER));
    // The serial loop leaves the stop to the end of the task.
    EXPECT_EQ(tela.chamadas, (std::vector<Tela_Gravada::Chamada>{ST_ON, FIM}));
    EXPECT_FALSE(Set_Scan_Equipamento.load());
}

// The Lumo does not answer: its first read of a cycle costs the time-out and the flush, and its
// other slots of that cycle are not asked (each is a failed read for the consumers, and nothing on
// the console or the wire). The Quelt's 65535 is a bad value of a device that answers.
TEST_F(EngineTest, FailedReadsAndValue65535AreCountedLoggedMarkedAndNeverStored) {
    Simulador sim({"--silent", "7", "--value-65535", "9:7"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim, 0.2);
    So_Habilita({EQ_QUELT, EQ_LUMO});
    Cria_Motor();
    auto fluxo = std::make_shared<Fila_Amostras>(10000);
    estado->amostras.Assina(fluxo);
    Console_Capturada saida;
    Play();
    ASSERT_TRUE(Ate([&] { return contador(EQ_LUMO).Error.load() >= 4; }));
    const Numero quelt = Read_Regitro_RS485[0].Value.load();
    const Numero lumo = Read_Regitro_RS485[2].Value.load();
    Pause();
    ASSERT_TRUE(Fim_Da_Tarefa());
    estado->amostras.Cancela(fluxo);
    const auto console = saida.linhas();

    // The other consumers are told each read with its verdict, then that polling ended.
    std::vector<Amostra> amostras;
    fluxo->Retira(amostras);
    ASSERT_GE(amostras.size(), 7u);
    EXPECT_EQ(amostras.back().tipo, Amostra::Tipo::Fim_Scan);
    for (std::size_t i = 0; i + 1 < amostras.size(); ++i) {
        const Amostra& a = amostras[i];
        ASSERT_EQ(a.tipo, Amostra::Tipo::Leitura) << i;
        EXPECT_EQ(a.qualidade, a.slot == 1 ? Qualidade::Boa : Qualidade::Falha) << a.slot;
        EXPECT_GT(a.t_ms, 0);
        if (a.qualidade == Qualidade::Falha) EXPECT_EQ(Numero(a.bruto), iniciais[a.slot]) << a.slot;  // the value kept
        else EXPECT_EQ(Numero(a.bruto), Read_Regitro_RS485[1].Value.load());
    }
    EXPECT_EQ(slots_de(amostras, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(fluxo->Descartadas(), 0u);

    EXPECT_EQ(quelt, iniciais[0]);
    EXPECT_EQ(lumo, iniciais[2]);
    EXPECT_EQ(Qualidade_Slot(0), Qualidade::Falha);
    EXPECT_EQ(Qualidade_Slot(1), Qualidade::Boa);  // its other register reads fine
    for (int n = 2; n < 6; ++n) EXPECT_EQ(Qualidade_Slot(n), Qualidade::Falha) << n;
    EXPECT_GE(contador(EQ_QUELT).Error.load(), 1);
    EXPECT_GE(contador(EQ_QUELT).RX.load(), 1);
    EXPECT_EQ(contador(EQ_LUMO).RX.load(), 0);
    ASSERT_GE(console.size(), 6u);
    EXPECT_EQ(console[0], VERMELHO + " " + falha_leitura(0) + " " + NORMAL);
    EXPECT_EQ(console[2], VERMELHO + " " + falha_leitura(2) + " " + NORMAL);
    EXPECT_EQ(console[3], VERMELHO + " " + falha_leitura(0) + " " + NORMAL);  // the next cycle
    EXPECT_EQ(console[5], VERMELHO + " " + falha_leitura(2) + " " + NORMAL);
    const auto log = pasta->linhas("Log_Read_Serial.txt");
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], falha_leitura(0));
    EXPECT_EQ(log[2], falha_leitura(2));
    EXPECT_EQ(log[5], falha_leitura(2));
    // The Lumo's other registers were never asked; its first one once per cycle.
    int outros = 0, primeiro = 0;
    for (const QJsonObject& p : sim.pedidos("rtu", Read_Regitro_RS485[2].Address.load(), 3)) {
        if (p.value("register").toInt() == Read_Regitro_RS485[2].Registry.load()) ++primeiro;
        else ++outros;
    }
    EXPECT_GE(primeiro, 4);
    EXPECT_EQ(outros, 0);
    // Each failure is followed by the drain request to unit 47.
    EXPECT_GE(sim.pedidos("rtu", 47, 3).size(), 5u);
}

TEST_F(EngineTest, QueuedSerialWriteIsSentPrintedAndLogged) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim);
    So_Habilita({EQ_QUELT, EQ_LUMO});
    Enfileira_Escrita(Write_LUMO_NIVEL, Numero(1800.0), EQ_LUMO);  // a real value prints with its point
    Cria_Motor();
    auto fluxo = Assina();
    Console_Capturada saida;
    Play();
    ASSERT_TRUE(Ate([&] { return !Write_Registro_RS485[Write_LUMO_NIVEL].Flag.load() && contador(EQ_LUMO).RX.load() >= 4; }));
    Pause();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = saida.linhas();

    const std::string texto = escrita_ok(Write_LUMO_NIVEL, "1800.0");
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console[0], AZUL + " " + texto + NORMAL);
    EXPECT_EQ(pasta->linhas("Log_Write_Serial.txt"), std::vector<std::string>{texto});
    EXPECT_EQ(Write_Registro_RS485[Write_LUMO_NIVEL].Retry.load(), 0);
    const auto escritas = sim.pedidos("rtu", 7, 6);
    ASSERT_EQ(escritas.size(), 1u);
    EXPECT_EQ(escritas[0].value("register").toInt(), Write_Registro_RS485[Write_LUMO_NIVEL].Registry.load());
    EXPECT_EQ(escritas[0].value("value").toInt(), 1800);
    // The other consumers learn that it went out; a serial task says nothing of a gateway.
    const auto amostras = Tudo(*fluxo);
    EXPECT_EQ(escritas_de(amostras, Write_LUMO_NIVEL, 1800, EQ_LUMO), std::vector<RE>{RE::Enviada});
    EXPECT_EQ(avisos_de(amostras), std::vector<TA>{TA::Fim_Scan});
}

TEST_F(EngineTest, WriteToASilentUnitIsTriedThreeTimesThenGivenUp) {
    Simulador sim({"--silent", "7"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim, 0.2);
    So_Habilita({EQ_QUELT, EQ_LUMO});
    Enfileira_Escrita(Write_LUMO_NIVEL, Numero(1800), EQ_LUMO);
    Cria_Motor();
    auto fluxo = Assina();
    Console_Capturada saida;
    Play();
    ASSERT_TRUE(Ate([&] { return !Write_Registro_RS485[Write_LUMO_NIVEL].Flag.load(); }));
    ASSERT_TRUE(Ate([&] { return contador(EQ_LUMO).Error.load() >= 4; }));  // reads go on afterwards
    Pause();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = saida.linhas();

    const std::string falha = falha_escrita(Write_LUMO_NIVEL);
    EXPECT_EQ(conta(console, MAGENTA + " " + falha + NORMAL), 3);
    EXPECT_EQ(conta(pasta->linhas("Log_Write_Serial.txt"), falha), 3);
    EXPECT_EQ(sim.pedidos("rtu", 7, 6).size(), 3u);
    EXPECT_EQ(conta(console, VERMELHO + " Cancel " + Write_Registro_RS485[Write_LUMO_NIVEL].Msg + NORMAL), 0);
    // Each attempt is told as it settles: two that will be tried again, then the one given up.
    EXPECT_EQ(escritas_de(Tudo(*fluxo), Write_LUMO_NIVEL, 1800, EQ_LUMO),
              (std::vector<RE>{RE::Falhou, RE::Falhou, RE::Desistiu}));
}

TEST_F(EngineTest, LogFileThatCannotBeOpenedGivesOneConsoleErrorAndPollingGoesOn) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim);
    So_Habilita({EQ_QUELT});
    ASSERT_TRUE(QDir().mkdir("Log_Read_Serial.txt"));  // a directory in the file's place
    Cria_Motor();
    Console_Capturada saida;
    Play();
    ASSERT_TRUE(Ate([&] { return contador(EQ_QUELT).RX.load() >= 6; }));
    Pause();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = saida.linhas();
    const long erros = std::count_if(console.begin(), console.end(), [](const std::string& l) {
        return l.find("cannot write the log file Log_Read_Serial.txt") != std::string::npos;
    });
    EXPECT_EQ(erros, 1);
}

TEST_F(EngineTest, PortThatCannotBeOpenedEndsTheTaskAndAsksAboutReconfiguring) {
    Cria_Motor();
    link().Set_SerialPort("/dev/norvex-no-such-port");
    Console_Capturada saida;
    Play();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = saida.linhas();
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].rfind(VERMELHO + " Error opening port /dev/norvex-no-such-port: ", 0), 0u) << console[0];
    EXPECT_EQ(tela.chamadas, (std::vector<Tela_Gravada::Chamada>{ST_ON, {"pergunta", {}, {}}, FIM}));
    EXPECT_FALSE(Set_Scan_Equipamento.load());
}

TEST_F(EngineTest, PlayWhileTheTaskIsEndingNeverRunsTwoLoops) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim);
    So_Habilita({EQ_QUELT});
    Read_Regitro_RS485[0].Sleep = 20.0;  // 0.2 s with the scaled waits
    auto esperas = std::make_unique<Esperas_Contando>();
    Esperas_Contando* contando = esperas.get();
    Cria_Motor(std::move(esperas));
    Console_Capturada saida;
    Play();
    ASSERT_TRUE(Ate([&] { return contador(EQ_QUELT).RX.load() >= 1; }));
    Pause();
    Play();  // the first task is still in its slot
    EXPECT_EQ(motor->tarefas_scan(), 1);
    const long rx = contador(EQ_QUELT).RX.load();
    ASSERT_TRUE(Ate([&] { return contador(EQ_QUELT).RX.load() >= rx + 4; }));
    EXPECT_EQ(motor->tarefas_scan(), 1);
    EXPECT_EQ(tela.vezes("fim"), 0);  // the first task's end started the second, silently
    Pause();
    ASSERT_TRUE(Fim_Da_Tarefa());
    saida.linhas();
    EXPECT_EQ(contando->max_dentro.load(), 1);
    EXPECT_EQ(tela.chamadas, (std::vector<Tela_Gravada::Chamada>{ST_ON, ST_ON, FIM}));
}

TEST_F(EngineTest, QuitWhilePollingCutsTheWaitsShortAndNothingMoreGoesOut) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim);
    So_Habilita({EQ_QUELT});
    Read_Regitro_RS485[0].Sleep = 600.0;
    auto reais = std::make_unique<Esperas_Reais>();
    Esperas_Reais* esperas = reais.get();
    Cria_Motor(std::move(reais));
    Play();
    ASSERT_TRUE(Ate([&] { return Eddress_Show.load() == DEFAULT_ADDRESS_QUELT; }));  // now in the long wait
    QMetaObject::invokeMethod(qApp, "aboutToQuit");
    EXPECT_FALSE(Set_Scan_Equipamento.load());
    EXPECT_TRUE(esperas->Interrompidas());
    EXPECT_TRUE(link().esperas_link().Interrompidas());  // the adapter waits with it
    EXPECT_TRUE(Ate([&] { return motor->tarefas_scan() == 0; }, 60000));
    // It was waiting before its read: the read never goes out.
    EXPECT_EQ(contador(EQ_QUELT).RX.load() + contador(EQ_QUELT).Error.load(), 0);
    EXPECT_TRUE(sim.pedidos("rtu", DEFAULT_ADDRESS_QUELT, 3).empty());
}

TEST_F(EngineTest, TaskThatFailsTellsTheGuiThenEnds) {
    So_Habilita({EQ_QUELT});
    // The first wait of a gateway task fails the way a broken engine would.
    class Esperas_Quebradas : public Esperas_Reais {
      public:
        void Espera_Linha(double) override { throw std::runtime_error("broken wait"); }
    };
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Gateway(sim.porta_tcp());
    Cria_Motor(std::make_unique<Esperas_Quebradas>());
    Console_Capturada saida;
    Play();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = saida.linhas();
    const std::string relatorio = "Scan task failed: std::runtime_error: broken wait";
    EXPECT_EQ(conta(console, relatorio), 1);
    EXPECT_EQ(tela.chamadas,
              (std::vector<Tela_Gravada::Chamada>{ST_ON, {"falha", QString::fromStdString(relatorio), {}}, FIM}));
}

// ---- Serial engine logic with recorded waits (no task, no real waiting) ---------------

class EngineLogicTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(sim.ok()) << sim.erro();
        Serial(sim, 0.2);
        auto e = std::make_unique<Esperas_Gravadas>(*estado);
        esperas = e.get();
        Cria_Motor(std::move(e));
        ASSERT_TRUE(link().conect_Serial());
        Set_Scan_Equipamento = true;
    }
    Simulador sim{{"--silent", "7"}};
    Esperas_Gravadas* esperas = nullptr;
};

TEST_F(EngineLogicTest, ReadPassRestartsUsedUpGiveACancelLineInsteadOfTheThirdAttempt) {
    So_Habilita({EQ_QUELT, EQ_LUMO});
    Retry_write = 0;
    Enfileira_Escrita(Write_LUMO_NIVEL, Numero(1800), EQ_LUMO);
    auto fluxo = Assina();
    Console_Capturada saida;
    motor->Scan_Equipamentos_Serial();
    const auto console = saida.linhas();
    const std::string falha = falha_escrita(Write_LUMO_NIVEL);
    const std::string msg = Write_Registro_RS485[Write_LUMO_NIVEL].Msg;
    EXPECT_EQ(conta(console, MAGENTA + " " + falha + NORMAL), 2);
    EXPECT_EQ(conta(console, VERMELHO + " Cancel " + msg + NORMAL), 1);
    EXPECT_EQ(conta(pasta->linhas("Log_Read_Serial.txt"), "Cancel " + msg), 1);
    EXPECT_FALSE(Write_Registro_RS485[Write_LUMO_NIVEL].Flag.load());
    EXPECT_EQ(escritas_de(Tudo(*fluxo), Write_LUMO_NIVEL, 1800, EQ_LUMO),
              (std::vector<RE>{RE::Falhou, RE::Falhou, RE::Cancelada}));
}

// The operator queues a new value while the previous one is on the line: both go out, the new one
// in the next pass, with its retries whole.
TEST_F(EngineLogicTest, AWriteQueuedWhileThePreviousIsOnTheLineGoesOutNext) {
    So_Habilita({EQ_KALDER});
    Write_Registro_Dic& w = Write_Registro_RS485[Write_KALDER_TEMP_S1];
    Enfileira_Escrita(Write_KALDER_TEMP_S1, Numero(1250), EQ_KALDER);
    // The wait right before the request goes out: the value to send has been taken.
    esperas->Marca(1.0, [this] { Enfileira_Escrita(Write_KALDER_TEMP_S1, Numero(1300), EQ_KALDER); });
    motor->Scan_Equipamentos_Write_Serial();
    EXPECT_TRUE(w.Flag.load());
    EXPECT_EQ(w.Retry.load(), 3);
    motor->Scan_Equipamentos_Write_Serial();
    EXPECT_FALSE(w.Flag.load());
    const auto escritas = sim.pedidos("rtu", DEFAULT_ADDRESS_KALDER, 6);
    ASSERT_EQ(escritas.size(), 2u);
    EXPECT_EQ(escritas[0].value("value").toInt(), 1250);
    EXPECT_EQ(escritas[1].value("value").toInt(), 1300);
}

// The program ends (its window closed) while the scan thread waits; the silent Quelt (unit 7)
// leaves a failed read or a write behind. Nothing may go out on the line after that moment.
struct Caso_Fim {
    const char* nome;
    bool escrita_pendente;  // a write to the silent unit is pending
};

class EngineEndTest : public EngineLogicTest, public ::testing::WithParamInterface<Caso_Fim> {};

double Agora_Monotonico() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);  // the simulator's journal clock
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

TEST_P(EngineEndTest, NoRequestGoesOutOnceTheProgramIsEnding) {
    So_Habilita({EQ_QUELT, EQ_LUMO});
    if (GetParam().escrita_pendente) Enfileira_Escrita(Write_QUELT_TAP_ATUAL, Numero(3), EQ_QUELT);
    std::atomic<double> fim{0};
    // The first 1 s wait: inside the write before it is sent, or after the failed read.
    esperas->Marca(1.0, [this, &fim] {
        fim = Agora_Monotonico();
        Set_Scan_Equipamento = false;  // what the end of the event loop does
        esperas->Interrompe();
    });
    Console_Capturada saida;
    motor->Scan_Equipamentos_Serial();
    const auto console = saida.linhas();
    ASSERT_GT(fim.load(), 0.0);
    for (const QJsonObject& o : sim.journal())
        EXPECT_LE(o.value("t").toDouble(), fim.load()) << "request after the end: "
                                                        << QJsonDocument(o).toJson().toStdString();
    for (const std::string& l : console) {
        EXPECT_EQ(l.find("Error write"), std::string::npos) << l;
        EXPECT_EQ(l.find("Cancel"), std::string::npos) << l;
    }
    // The log files were closed: what was written is there whole, and a file is there only
    // when a line went into it (the write that never went out leaves no write log).
    for (const std::string& l : pasta->linhas("Log_Read_Serial.txt")) EXPECT_FALSE(l.empty());
    for (const char* nome : {"Log_Read_Serial.txt", "Log_Write_Serial.txt"})
        EXPECT_EQ(QFile::exists(pasta->caminho(nome)), !pasta->linhas(nome).empty()) << nome;
    if (GetParam().escrita_pendente) {
        EXPECT_FALSE(QFile::exists(pasta->caminho("Log_Write_Serial.txt")));
    }
}

INSTANTIATE_TEST_SUITE_P(Momentos, EngineEndTest,
                         ::testing::Values(Caso_Fim{"AfterAFailedRead", false}, Caso_Fim{"InsideAWrite", true}),
                         [](const ::testing::TestParamInfo<Caso_Fim>& i) { return std::string(i.param.nome); });

TEST_F(EngineLogicTest, DisabledSlotsAreSkippedAndAWriteQueuedBeforeTheirTurnIsDropped) {
    So_Habilita({EQ_QUELT});
    Read_Regitro_RS485[1].Sleep = 0.123;
    // The read pass is past its forced-write check for slot 1.
    // The operator's queueing raises the Lumo's flag itself: lowered again, the engine's own show.
    esperas->Marca(0.123, [this] {
        Enfileira_Escrita(Write_LUMO_NIVEL, Numero(1800), EQ_LUMO);
        estado->Atualiza_Equipamento[EQ_LUMO] = false;
    });
    Baixa_Atualizacoes();
    Console_Capturada saida;
    motor->Scan_Equipamentos_Serial();
    const auto console = saida.linhas();
    EXPECT_FALSE(Write_Registro_RS485[Write_LUMO_NIVEL].Flag.load());
    EXPECT_TRUE(sim.pedidos("rtu", 7, -1).empty());  // neither read nor written
    EXPECT_EQ(console.size(), 2u);                   // the two Quelt reads, nothing about the write
    EXPECT_EQ(contador(EQ_LUMO).TX.load() + contador(EQ_LUMO).RX.load() + contador(EQ_LUMO).Error.load(), 0);
    EXPECT_EQ(contador(EQ_QUELT).TX.load(), 2);
    EXPECT_FALSE(atualizado(EQ_LUMO));
}

TEST_F(EngineLogicTest, ForcedWritePassLeavesEddress255AndTheNextReadSelectsItsUnitAgain) {
    So_Habilita({EQ_QUELT, EQ_HYLO});
    Read_Regitro_RS485[0].Sleep = 0.123;
    esperas->Marca(0.123, [this] { Enfileira_Escrita(Write_KALDER_TEMP_S1, Numero(1250), EQ_KALDER); });
    motor->Scan_Equipamentos_Serial();

    ASSERT_EQ(sim.pedidos("rtu", DEFAULT_ADDRESS_KALDER, 6).size(), 1u);
    EXPECT_FALSE(Write_Registro_RS485[Write_KALDER_TEMP_S1].Flag.load());
    EXPECT_EQ(Eddress_Show.load(), DEFAULT_ADDRESS_HYLO);
    // Counted per read slot for the unit selected; the write counts for no device.
    EXPECT_EQ(contador(EQ_QUELT).TX.load(), 2);
    EXPECT_EQ(contador(EQ_QUELT).RX.load(), 2);
    EXPECT_EQ(contador(EQ_HYLO).TX.load(), 2);
    EXPECT_EQ(contador(EQ_HYLO).RX.load(), 2);
    EXPECT_EQ(contador(EQ_KALDER).TX.load() + contador(EQ_KALDER).RX.load(), 0);

    // Waits: address 9 (0.5), Sleep 0.123, the write (0.5 address, 1 + 0.5 inside), 0.5 after
    // the forced pass, then address 9 again although slot 1 is Quelt's too. The adapter's
    // waits come through the engine's object.
    const std::vector<Esperas_Gravadas::Registro> w = esperas->registros();
    ASSERT_GE(w.size(), 8u);
    EXPECT_EQ(w[0].segundos, 0.5);
    EXPECT_EQ(w[1].segundos, 0.123);
    EXPECT_EQ(w[2].segundos, 0.5);
    EXPECT_EQ(w[2].eddress, DEFAULT_ADDRESS_KALDER);
    EXPECT_EQ(w[3].segundos, 1.0);
    EXPECT_EQ(w[4].segundos, 0.5);
    EXPECT_EQ(w[5].segundos, 0.5);  // after the forced pass
    EXPECT_EQ(w[6].segundos, 0.5);  // address 9 selected again
    EXPECT_EQ(w[6].eddress, 255);
    EXPECT_EQ(w[7].segundos, 0.002);
}

TEST_F(EngineLogicTest, IdleCycleSendsNothingAndAWriteQueuedLaterGoesOutNextCycle) {
    So_Habilita({});
    Console_Capturada saida;
    motor->Scan_Equipamentos_Serial();
    EXPECT_TRUE(esperas->registros().empty());
    EXPECT_TRUE(sim.journal().empty());
    Enfileira_Escrita(Write_KALDER_TEMP_S1, Numero(1250), EQ_KALDER);
    motor->Scan_Equipamentos_Serial();
    const auto console = saida.linhas();
    EXPECT_EQ(console, std::vector<std::string>{AZUL + " " + escrita_ok(Write_KALDER_TEMP_S1, "1250") + NORMAL});
    EXPECT_EQ(sim.pedidos("rtu", DEFAULT_ADDRESS_KALDER, 6).size(), 1u);
    for (const auto& c : estado->Contadores_Equipamento) EXPECT_EQ(c.TX.load() + c.RX.load() + c.Error.load(), 0);
}

// ---- Gateway link, end to end ---------------------------------------------------------

TEST_F(EngineTest, GatewayCycleWritesThenReadsTheImageInTwoBlocks) {
    Simulador sim({"--silent", "11", "--exception", "9:7:4"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Gateway(sim.porta_tcp());
    So_Habilita({EQ_QUELT, EQ_LUMO, EQ_HYLO});
    Enfileira_Escrita(Write_LUMO_NIVEL, Numero(1800), EQ_LUMO);
    Enfileira_Escrita(Write_QUELT_TAP_ATUAL, Numero(1003), EQ_QUELT);  // refused by the device
    Cria_Motor();
    auto fluxo = Assina();
    Console_Capturada saida;
    Play();
    ASSERT_TRUE(Ate([&] {
        return !Write_Registro_RS485[Write_QUELT_TAP_ATUAL].Flag.load() && contador(EQ_LUMO).RX.load() >= 4;
    }));
    const std::vector<Qualidade> qualidade{Qualidade_Slot(0), Qualidade_Slot(1), Qualidade_Slot(Read_HYLO)};
    Pause();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = saida.linhas();
    const std::vector<long> imagem = Imagem_Gateway(sim);

    const std::string ok = escrita_ok(Write_LUMO_NIVEL, "1800");
    const std::string falha = falha_escrita(Write_QUELT_TAP_ATUAL);
    ASSERT_GE(console.size(), 2u);
    EXPECT_EQ(console[0], VERMELHO + " " + falha + NORMAL);
    EXPECT_EQ(console[1], VERDE + " " + ok + NORMAL);
    // Three attempts, as on the serial link, then the write is given up.
    EXPECT_EQ(conta(console, VERMELHO + " " + falha + NORMAL), 3);
    const auto log_escrita = pasta->linhas("Log_Write.txt");
    EXPECT_EQ(conta(log_escrita, " " + falha), 3);
    EXPECT_EQ(sim.pedidos("tcp", 1, 6).size(), 4u);  // three for the Quelt, one for the Lumo
    EXPECT_EQ(conta(log_escrita, ok), 1);
    const auto escritas = sim.pedidos("tcp", 1, 6);
    ASSERT_GE(escritas.size(), 2u);
    EXPECT_EQ(escritas[1].value("register").toInt(), Write_LUMO_NIVEL);  // the slot index
    EXPECT_EQ(escritas[1].value("value").toInt(), 1800);

    // Reads, in slot order after the write pass. The refused register reads 65535 through the
    // gateway; Hylo's unit is silent, so its slots read 65535 too.
    const auto it = std::find(console.begin(), console.end(), linha_leitura_gateway(1, imagem[1]));
    ASSERT_NE(it, console.end()) << ::testing::PrintToString(console);
    ASSERT_GE(console.end() - it, 6);
    EXPECT_EQ(*(it - 1), VERMELHO + " " + falha_leitura(0) + " " + NORMAL);
    EXPECT_EQ(*(it + 1), linha_leitura_gateway(2, 1800));
    EXPECT_EQ(*(it + 5), VERMELHO + " " + falha_leitura(Read_HYLO) + " " + NORMAL);
    const auto log = pasta->linhas("Log_Read.txt");
    EXPECT_GE(conta(log, linha_leitura_gateway(1, imagem[1])), 1);
    EXPECT_GE(conta(log, "error " + falha_leitura(Read_HYLO + 1) + " "), 1);
    EXPECT_GE(contador(EQ_HYLO).Error.load(), 2);
    EXPECT_EQ(contador(EQ_HYLO).RX.load(), 0);
    EXPECT_EQ(qualidade, (std::vector<Qualidade>{Qualidade::Falha, Qualidade::Boa, Qualidade::Falha}));
    EXPECT_EQ(Read_Regitro_RS485[1].Value.load(), Numero(imagem[1]));
    EXPECT_EQ(Read_Regitro_RS485[0].Value.load(), iniciais[0]);  // the failed read stored nothing
    const auto blocos = sim.pedidos("tcp", 1, 3);
    ASSERT_GE(blocos.size(), 2u);
    EXPECT_EQ(blocos[0].value("register").toInt(), 0);
    EXPECT_EQ(blocos[0].value("quantity").toInt(), 100);
    EXPECT_EQ(blocos[1].value("register").toInt(), 100);
    EXPECT_EQ(blocos[1].value("quantity").toInt(), TOTAL_SCAN_EQUIPAMENTO - 100);
    // Ended by Pause: the gateway loop shows the stop itself, before the end of the task.
    EXPECT_EQ(tela.chamadas, (std::vector<Tela_Gravada::Chamada>{ST_ON, PARADA, ST_OFF, FIM}));
    // The other consumers: connected, the writes as they settled, then the end of polling.
    const auto amostras = Tudo(*fluxo);
    EXPECT_EQ(avisos_de(amostras), (std::vector<TA>{TA::Gateway_Conectado, TA::Fim_Scan}));
    ASSERT_FALSE(amostras.empty());
    EXPECT_EQ(amostras.front().tipo, TA::Gateway_Conectado);
    EXPECT_EQ(escritas_de(amostras, Write_LUMO_NIVEL, 1800, EQ_LUMO), std::vector<RE>{RE::Enviada});
    EXPECT_EQ(escritas_de(amostras, Write_QUELT_TAP_ATUAL, 1003, EQ_QUELT),
              (std::vector<RE>{RE::Falhou, RE::Falhou, RE::Desistiu}));
}

TEST_F(EngineTest, PlayWhileTheGatewayTaskIsEndingLeavesTheControlsToTheNewPlay) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Gateway(sim.porta_tcp());
    So_Habilita({EQ_QUELT});
    Cria_Motor();
    Console_Capturada saida;
    Play();
    ASSERT_TRUE(Ate([&] { return contador(EQ_QUELT).RX.load() >= 2; }));
    Pause();
    // The task ends and queues its stop; Play comes before the GUI thread has run it.
    pool.waitForDone();
    Play();
    const long rx = contador(EQ_QUELT).RX.load();
    ASSERT_TRUE(Ate([&] { return contador(EQ_QUELT).RX.load() >= rx + 4; }));  // the second task polls
    EXPECT_EQ(tela.chamadas, (std::vector<Tela_Gravada::Chamada>{ST_ON, ST_ON}));
    Pause();
    ASSERT_TRUE(Fim_Da_Tarefa());
    saida.linhas();
    EXPECT_EQ(tela.chamadas, (std::vector<Tela_Gravada::Chamada>{ST_ON, ST_ON, PARADA, ST_OFF, FIM}));
}

// Pause (or Pause then Play) came before the pool thread ran the gateway task: the task ends
// without connecting and without a failure.
TEST_F(EngineTest, GatewayTaskStoppedBeforeItStartsReportsNoFailure) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Gateway(sim.porta_tcp());
    So_Habilita({EQ_QUELT});
    Cria_Motor();
    // An earlier task connected and closed the gateway link, as every gateway task ends.
    ASSERT_TRUE(link().Open_Port_TCP(true));
    link().Open_Port_TCP(false);
    const std::size_t antes = sim.pedidos("tcp", -1, -1).size();
    Set_Scan_Equipamento = false;
    motor->execute_this_fn([](int) {});
    EXPECT_EQ(link().viewError(), 0);
    EXPECT_EQ(contador(EQ_QUELT).Error.load(), 0);
    EXPECT_EQ(sim.pedidos("tcp", -1, -1).size(), antes);
}

TEST_F(EngineTest, UnreachableGatewayGoesOffLineAndPreparesTheMessage) {
    const int porta = porta_fechada();
    Gateway(porta);
    Cria_Motor();
    Baixa_Atualizacoes();
    auto fluxo = Assina();
    Console_Capturada saida;
    Play();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = saida.linhas();
    const std::string falha = "- gateway 127.0.0.1:" + std::to_string(porta) + ": connection refused";
    EXPECT_EQ(console, std::vector<std::string>{VERMELHO + " Error " + falha + " " + NORMAL});
    EXPECT_EQ(pasta->linhas("Log_Read.txt"), std::vector<std::string>{"Error " + falha});
    const QString mensagem = QString::fromUtf8(" Erro de Comunicação \n Address: 127.0.0.1 \n Porta: %1 ").arg(porta);
    EXPECT_EQ(tela.chamadas,
              (std::vector<Tela_Gravada::Chamada>{ST_ON, ST_OFF, {"mensagem", mensagem, {}}, FIM}));  // never connected
    EXPECT_EQ(link().viewError(), 1);  // for "Fechar"
    // The cycle's reads count as failed, one per enabled slot, and are marked so; nothing was
    // sent, so nothing counts as sent.
    EXPECT_EQ(contador(EQ_QUELT).Error.load(), 2);
    EXPECT_EQ(contador(EQ_QUELT).RX.load(), 0);
    EXPECT_EQ(contador(EQ_WEXA).Error.load(), 0);  // not polled
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) EXPECT_EQ(contador(eq).TX.load(), 0) << eq;
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq)
        EXPECT_EQ(atualizado(eq), eq != EQ_WEXA) << eq;
    EXPECT_EQ(Qualidade_Slot(primeiro(EQ_QUELT)), Qualidade::Falha);
    // The other consumers: every enabled slot failed, the gateway failed, polling ended.
    const auto amostras = Tudo(*fluxo);
    EXPECT_EQ(avisos_de(amostras), (std::vector<TA>{TA::Gateway_Falhou, TA::Fim_Scan}));
    long falhas = 0;
    for (const Amostra& a : amostras) falhas += a.tipo == TA::Leitura && a.qualidade == Qualidade::Falha;
    EXPECT_EQ(falhas, TOTAL_SCAN_EQUIPAMENTO - quantidade(EQ_WEXA));
}

TEST_F(EngineTest, LostGatewayConnectionEndsTheTaskAsAGatewayFailure) {
    Simulador sim({"--gw-close-after", "3"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Gateway(sim.porta_tcp());
    So_Habilita({EQ_QUELT});
    Cria_Motor();
    auto fluxo = Assina();
    Console_Capturada saida;
    Play();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = saida.linhas();
    EXPECT_EQ(link().viewError(), 1);
    EXPECT_EQ(avisos_de(Tudo(*fluxo)), (std::vector<TA>{TA::Gateway_Conectado, TA::Gateway_Falhou, TA::Fim_Scan}));
    ASSERT_EQ(tela.vezes("mensagem"), 1);
    EXPECT_TRUE(tela.chamadas[2].texto.startsWith(QString::fromUtf8(" Erro de Comunicação \n")));
    EXPECT_EQ(tela.chamadas.back(), FIM);
    // One line says why, on the console and in the read log, and the lost cycle is counted.
    const std::string falha =
        "- gateway 127.0.0.1:" + std::to_string(sim.porta_tcp()) + ": connection closed";
    EXPECT_EQ(conta(console, VERMELHO + " Error " + falha + " " + NORMAL), 1);
    EXPECT_EQ(conta(pasta->linhas("Log_Read.txt"), "Error " + falha), 1);
    EXPECT_EQ(contador(EQ_QUELT).RX.load(), 2);     // the first cycle was read
    EXPECT_EQ(contador(EQ_QUELT).Error.load(), 2);  // the second was lost
    EXPECT_EQ(contador(EQ_QUELT).TX.load(), 4);     // its requests went out
}

}  // namespace
