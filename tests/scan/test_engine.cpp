// Scan engine against the case simulator (serial over a pty, gateway over TCP) and the message
// windows: exact console and log lines, stored values, counters, retries, stop and failures.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "application.h"
#include "controlador_teste.h"
#include "scan_support.h"
#include "supervisorio_Modbus.h"
#include "ui_Menssagem_error.h"
#include "ui_Msg_Error_ok.h"
#include "ui_Tela_Inic_V03.h"

using namespace scan_test;

namespace {

// These are standard ANSI escapes: 41, 42, 44 and 45 set a red, green, blue or magenta background.
// Red frames failed reads and Cancel lines, and failed writes on the gateway link. A failed serial
// write is magenta, a good one is blue on the serial link and green through the gateway.
const std::string VERMELHO = "\x1b[41m";
const std::string VERDE = "\x1b[42m";
const std::string AZUL = "\x1b[44m";
const std::string MAGENTA = "\x1b[45m";
const std::string NORMAL = "\x1b[0;0;0m";

// Text helpers of the expected lines, written independently of the engine's.
std::string d(long v, int w) {
    std::string s = std::to_string(v);
    // Pads on the left and never cuts, so d(7, 3) gives two spaces and 7 while d(1801, 3) gives
    // 1801 whole. The size test also keeps the unsigned w - s.size() from wrapping round.
    return s.size() >= static_cast<std::size_t>(w) ? s : std::string(w - s.size(), ' ') + s;
}
std::string e15(const std::string& s) {
    std::size_t n = 0;
    // Counts characters rather than bytes by skipping UTF-8 continuation bytes (10xxxxxx).
    // "Tensão" takes 7 bytes but counts as 6, so it gets 9 spaces and the column still lines up.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n >= 15 ? s : s + std::string(15 - n, ' ');
}
// The serial line prints the register number unpadded, while the gateway line below pads it to
// three places. Register 7 is therefore "7" here and "  7" there, and the two helpers cannot be
// merged.
std::string linha_leitura_serial(int n, long valor) {
    const auto& r = Read_Regitro_RS485[n];
    return "Read " + d(n, 3) + ": " + std::to_string(r.Registry.load()) + " -> " + e15(r.Msg) + ": " + d(valor, 3);
}
std::string linha_leitura_gateway(int n, long valor) {
    const auto& r = Read_Regitro_RS485[n];
    return "Read " + d(n, 3) + ": " + d(r.Registry.load(), 3) + " -> " + e15(r.Msg) + ": " + d(valor, 3);
}
// Bare text without colour: the console form adds colour and spaces around it, and the gateway log
// puts "error " before it and a space after it.
std::string falha_leitura(int n) {
    const auto& r = Read_Regitro_RS485[n];
    return d(n, 3) + " - " + std::to_string(r.Registry.load()) + ": Error " + e15(r.Msg);
}
// The value comes in as text because integer and real values print differently, 1800 against
// 1800.0. It is padded to at least four places, so "3" becomes three spaces and 3.
std::string escrita_ok(int n, const std::string& valor) {
    const auto& w = Write_Registro_RS485[n];
    std::string v = valor.size() >= 4 ? valor : std::string(4 - valor.size(), ' ') + valor;
    return d(n, 3) + " write ok -" + w.Msg + " Registro: " + d(w.Registry.load(), 3) + " - valor:" + v;
}
std::string falha_escrita(int n) {
    const auto& w = Write_Registro_RS485[n];
    return d(n, 3) + " Error write - " + d(w.Registry.load(), 3) + " :" + w.Msg;
}

// Counts whole lines that are exactly equal, so a colour code, a leading space or a trailing space
// makes a different line.
long conta(const std::vector<std::string>& linhas, const std::string& l) {
    return std::count(linhas.begin(), linhas.end(), l);
}

// Wait hook of the logic tests: records every wait and runs an action at a marked one.
struct Registro_Espera {
    double segundos;
    // Eddress_Show at the moment of the wait, which lets a test tell which unit was selected then.
    int eddress;
};
// Guards the three variables below, which the hook and the tests both touch.
std::mutex ganchos_mutex;
std::vector<Registro_Espera> esperas;
// Set together with acao_marcada. The resting state is -1 with an empty action, and without an
// action no wait triggers anything.
double espera_marcada = -1;
std::function<void()> acao_marcada;
void Gancho_Espera(double s) {
    std::function<void()> acao;
    {
        std::lock_guard<std::mutex> lock(ganchos_mutex);
        // Recorded before the action runs, so the entry shows the address as it was before the
        // action could change anything.
        esperas.push_back({s, Eddress_Show.load()});
        // The swap empties acao_marcada, so the action fires only at the first matching wait: with
        // 1.0 marked, a second 1 s wait is just recorded. The exact comparison of doubles works
        // because the tests mark the very value that the engine passes on.
        if (s == espera_marcada && acao_marcada) acao.swap(acao_marcada);
    }
    // Runs after the lock is released, since the mutex is not recursive and an action that led
    // back into a wait would block on itself.
    if (acao) acao();
}

// Real waits, scaled, counting how many scan threads are inside one at the same time.
std::atomic<int> dentro{0};
std::atomic<int> max_dentro{0};
void Espera_Contando(double s) {
    const int agora = ++dentro;
    int m = max_dentro.load();
    // Raises the maximum without a lock. A failed exchange reloads m, so a thread holding 1 that
    // finds 2 already stored leaves the loop and does not overwrite the higher count.
    while (agora > m && !max_dentro.compare_exchange_weak(m, agora)) {
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(s * 0.01));
    --dentro;
}

// Fixture of the tests that drive the scan through the window's actions. Each test runs in its own
// working folder with waits scaled to a hundredth, and keeps a snapshot of the values that a stop
// must bring back.
class EngineTest : public Controlador_Teste {
  protected:
    void SetUp() override {
        Restaura_Adaptador();
        {
            // The hook variables are globals that outlive a test, so a mark or an action left
            // unused by the previous one has to be cleared here.
            std::lock_guard<std::mutex> lock(ganchos_mutex);
            esperas.clear();
            espera_marcada = -1;
            acao_marcada = nullptr;
        }
        Controlador_Teste::SetUp();  // the refresh routines are not under test here
        pasta = std::make_unique<Pasta_Trabalho>();
        Define_Escala_Esperas(0.01);
        // Must be taken before anything polls, because the tests compare both "never stored" and
        // "restored on stop" against this snapshot.
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) iniciais[n] = Read_Regitro_RS485[n].Value.load();
    }
    void TearDown() override {
        // Comes first because the base TearDown waits for a running task, and the task needs the
        // cleared flag to end.
        Set_Scan_Equipamento = false;
        Define_Funcao_Espera(nullptr);
        Controlador_Teste::TearDown();  // waits for a task still running
        // Delivers events still queued by the ended task while the working folder exists; the
        // folder goes only afterwards because the log files are written there.
        QApplication::processEvents();
        pasta.reset();
        Restaura_Adaptador();
    }

    // Only these devices are polled.
    void So_Habilita(std::initializer_list<int> eqs) {
        // Everything is switched off first, then each device's contiguous run of slots is switched
        // on. EQ_QUELT gives slots 0 and 1 and EQ_LUMO slots 2 to 5, which is where the tests get
        // their counts of two and four.
        for (auto& r : Read_Regitro_RS485) r.Enable = false;
        for (int eq : eqs)
            for (int k = 0; k < SLOTS_EQUIPAMENTO[eq].quantidade; ++k)
                Read_Regitro_RS485[SLOTS_EQUIPAMENTO[eq].primeiro + k].Enable = true;
    }
    // Only stores the link settings; the port is opened later, by Play or by conect_Serial().
    // Tests with a silent unit pass a shorter timeout, since every request to that unit runs into
    // it.
    void Serial(const Simulador& sim, double timeout = 0.3) {
        supervisorio_Modbus.Set_SerialEnable(true);
        supervisorio_Modbus.Set_SerialPort(sim.pty());
        supervisorio_Modbus.Set_TimeOut(timeout);
    }
    void Gateway(int porta) {
        supervisorio_Modbus.Set_SerialEnable(false);
        supervisorio_Modbus.Set_TCP_IP("127.0.0.1");
        supervisorio_Modbus.Set_PORT_TCP_IP(porta);
    }
    // Waits for a condition without blocking the window's thread and returns false once ms have
    // passed. The condition is tested before the clock, so one that becomes true during the last
    // wait still counts.
    bool Ate(const std::function<bool()>& condicao, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (!condicao()) {
            if (t.elapsed() > ms) return false;
            // qWait runs the event loop while it waits. A plain sleep would hold back whatever the
            // scan task queues for this thread, and the awaited state might never come.
            QTest::qWait(5);
        }
        return true;
    }
    // The task has ended and the stop routine has run.
    bool Fim_Da_Tarefa() {
        return Ate([&] {
            // The task count alone is not enough: the button states show that the stop routine has
            // run too. Tests wait for this before they take the captured output, otherwise the
            // closing "Pause!" line could be missing.
            return app->Tarefas_Scan == 0 && ui->action_Play->isEnabled() && !ui->action_Stop->isEnabled();
        });
    }
    // Reads the 178 gateway registers straight from the simulator, bypassing the engine, so that
    // expected values do not depend on the code under test. The index in the result is the slot
    // number. Two requests are needed because one Modbus read carries at most 125 registers.
    std::vector<long> imagem_gateway(const Simulador& sim) {
        auto c = norvex_sim_test::Client::tcp(sim.porta_tcp());
        std::vector<std::uint16_t> a, b;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(c.read(1, 0, 100, a), 0);
        EXPECT_EQ(c.read(1, 100, 78, b), 0);
        std::vector<long> out(a.begin(), a.end());
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }

    std::unique_ptr<Pasta_Trabalho> pasta;
    Numero iniciais[TOTAL_SCAN_EQUIPAMENTO];
};

// ---- Serial link, end to end --------------------------------------------------------

TEST_F(EngineTest, SerialPassReadsStoresPrintsAndLogsEveryEnabledSlotThenPauseRestoresInitialValues) {
    Simulador sim({"--set", "9:7=1017", "--set", "7:14=1801"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    const std::vector<long> imagem = imagem_gateway(sim);
    Serial(sim);
    So_Habilita({EQ_QUELT, EQ_LUMO});
    // Without this difference the check at the end, that slot 0 went back to its initial value,
    // would prove nothing.
    ASSERT_NE(iniciais[0], Numero(1017));

    ::testing::internal::CaptureStdout();
    ui->action_Play->trigger();
    EXPECT_EQ(app->lineEdit_Status_Super->text(), "On Line");
    EXPECT_EQ(app->lineEdit_Status_Super->styleSheet(), "color: rgb(255, 255, 255);\nbackground-color: rgb(0,0,0)");
    // Lumo holds the last four of the six enabled slots, so four good answers from it mean that
    // one whole pass is done.
    ASSERT_TRUE(Ate([] { return Msg_LUMO_RX.load() >= 4; }));
    // Copied before Pause, because stopping overwrites the stored values with the initial ones.
    std::vector<Numero> lidos;
    for (int n = 0; n < 6; ++n) lidos.push_back(Read_Regitro_RS485[n].Value.load());
    ui->action_Pause->trigger();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());

    std::vector<std::string> esperado;
    for (int n = 0; n < 6; ++n) {
        esperado.push_back(linha_leitura_serial(n, imagem[n]));
        EXPECT_EQ(lidos[n], Numero(imagem[n])) << n;
    }
    // Six read lines and the closing "Pause!" make seven. A second pass may have started before
    // the pause, so only the first six lines are compared in order.
    ASSERT_GE(console.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(console.begin(), console.begin() + 6), esperado);
    EXPECT_EQ(console.back(), "Pause!");
    const auto log = pasta->linhas("Log_Read_Serial.txt");
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 6), esperado);

    // Only the two units were asked, one request per slot.
    for (const QJsonObject& o : sim.pedidos("rtu", -1, 3)) {
        // In pedidos() the -1 leaves the unit open; the 3 is the Modbus function for reading
        // holding registers, and the write tests ask for 6, write single register.
        const int unit = o.value("unit").toInt();
        EXPECT_TRUE(unit == 9 || unit == 7) << unit;
    }
    EXPECT_EQ(Msg_QUELT_Error.load(), 0);
    EXPECT_GE(Msg_QUELT_TX.load(), 2);
    EXPECT_EQ(Msg_Kalder_TX.load(), 0);
    // Stop state: the initial values are back, the controls are Stop's.
    EXPECT_EQ(Read_Regitro_RS485[0].Value.load(), iniciais[0]);
    EXPECT_FALSE(Set_Scan_Equipamento.load());
    EXPECT_FALSE(ui->action_Pause->isEnabled());
    EXPECT_EQ(app->lineEdit_Status_Super->text(), "Off Line");
}

TEST_F(EngineTest, StopPutsTheInitialValuesBackAtOnceAndTheTaskEndsInStop) {
    Simulador sim({"--set", "9:7=1017"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim);
    So_Habilita({EQ_QUELT});
    ui->action_Play->trigger();
    // Waits until the polled value is really stored, so that the later return to the initial value
    // is a visible change.
    ASSERT_TRUE(Ate([] { return Read_Regitro_RS485[0].Value.load() == Numero(1017); }));
    ui->action_Stop->trigger();
    EXPECT_FALSE(Set_Scan_Equipamento.load());
    ASSERT_TRUE(Fim_Da_Tarefa());
    // Looked at after the task has ended, so a late store by a read still in progress at Stop
    // would show up here.
    EXPECT_EQ(Read_Regitro_RS485[0].Value.load(), iniciais[0]);
    EXPECT_EQ(app->lineEdit_Status_Super->text(), "Off Line");
}

TEST_F(EngineTest, FailedReadsAndValue65535AreCountedLoggedAndNeverStored) {
    Simulador sim({"--silent", "7", "--value-65535", "9:7"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim, 0.2);
    So_Habilita({EQ_QUELT, EQ_LUMO});
    ::testing::internal::CaptureStdout();
    ui->action_Play->trigger();
    // Four Lumo errors mean that all of its slots have been tried, and with them the Quelt slots
    // that come first.
    ASSERT_TRUE(Ate([] { return Msg_LUMO_Error.load() >= 4; }));
    const Numero quelt = Read_Regitro_RS485[0].Value.load();
    const Numero lumo = Read_Regitro_RS485[2].Value.load();
    ui->action_Pause->trigger();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());

    EXPECT_EQ(quelt, iniciais[0]);
    EXPECT_EQ(lumo, iniciais[2]);
    EXPECT_GE(Msg_QUELT_Error.load(), 1);
    EXPECT_GE(Msg_QUELT_RX.load(), 1);  // its other register reads fine
    EXPECT_EQ(Msg_LUMO_RX.load(), 0);
    ASSERT_GE(console.size(), 6u);
    EXPECT_EQ(console[0], VERMELHO + " " + falha_leitura(0) + " " + NORMAL);
    // Slot 1 is left out because its register answers normally; that leaves five failures, slot 0
    // and slots 2 to 5.
    for (int n = 2; n < 6; ++n) EXPECT_EQ(console[n], VERMELHO + " " + falha_leitura(n) + " " + NORMAL);
    const auto log = pasta->linhas("Log_Read_Serial.txt");
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], falha_leitura(0));
    EXPECT_EQ(log[5], falha_leitura(5));
    // Each failure is followed by the drain request to unit 47.
    EXPECT_GE(sim.pedidos("rtu", 47, 3).size(), 5u);
}

TEST_F(EngineTest, QueuedSerialWriteIsSentPrintedAndLogged) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim);
    So_Habilita({EQ_QUELT, EQ_LUMO});
    Enfileira_Escrita(Write_LUMO_NIVEL, Numero(1800.0), EQ_LUMO);  // a real value prints with its point
    ::testing::internal::CaptureStdout();
    ui->action_Play->trigger();
    // The flag falls when the write is finished, and the four Lumo answers make sure that a read
    // pass follows it before the pause.
    ASSERT_TRUE(Ate([] { return !Write_Registro_RS485[Write_LUMO_NIVEL].Flag.load() && Msg_LUMO_RX.load() >= 4; }));
    ui->action_Pause->trigger();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());

    const std::string texto = escrita_ok(Write_LUMO_NIVEL, "1800.0");
    ASSERT_FALSE(console.empty());
    // The write comes before any read line because pending writes go out first. The reset code
    // follows the text directly here, whereas failed reads have a space before it.
    EXPECT_EQ(console[0], AZUL + " " + texto + NORMAL);
    EXPECT_EQ(pasta->linhas("Log_Write_Serial.txt"), std::vector<std::string>{texto});
    EXPECT_EQ(Write_Registro_RS485[Write_LUMO_NIVEL].Retry.load(), 0);
    const auto escritas = sim.pedidos("rtu", 7, 6);
    // Exactly one request: a write that succeeds is not sent again in later passes.
    ASSERT_EQ(escritas.size(), 1u);
    EXPECT_EQ(escritas[0].value("register").toInt(), Write_Registro_RS485[Write_LUMO_NIVEL].Registry.load());
    EXPECT_EQ(escritas[0].value("value").toInt(), 1800);
}

TEST_F(EngineTest, WriteToASilentUnitIsTriedThreeTimesThenGivenUp) {
    Simulador sim({"--silent", "7"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim, 0.2);
    So_Habilita({EQ_QUELT, EQ_LUMO});
    Enfileira_Escrita(Write_LUMO_NIVEL, Numero(1800), EQ_LUMO);
    ::testing::internal::CaptureStdout();
    ui->action_Play->trigger();
    ASSERT_TRUE(Ate([] { return !Write_Registro_RS485[Write_LUMO_NIVEL].Flag.load(); }));
    ASSERT_TRUE(Ate([] { return Msg_LUMO_Error.load() >= 4; }));  // reads go on afterwards
    ui->action_Pause->trigger();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());

    const std::string falha = falha_escrita(Write_LUMO_NIVEL);
    EXPECT_EQ(conta(console, MAGENTA + " " + falha + NORMAL), 3);
    EXPECT_EQ(conta(pasta->linhas("Log_Write_Serial.txt"), falha), 3);
    EXPECT_EQ(sim.pedidos("rtu", 7, 6).size(), 3u);
    // Giving up after three real attempts prints no Cancel line. That line belongs to the case
    // where the read pass has used up its restarts, tested further down.
    EXPECT_EQ(conta(console, VERMELHO + " Cancel " + Write_Registro_RS485[Write_LUMO_NIVEL].Msg + NORMAL), 0);
}

TEST_F(EngineTest, LogFileThatCannotBeOpenedGivesOneConsoleErrorAndPollingGoesOn) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim);
    So_Habilita({EQ_QUELT});
    ASSERT_TRUE(QDir().mkdir("Log_Read_Serial.txt"));  // a directory in the file's place
    ::testing::internal::CaptureStdout();
    ui->action_Play->trigger();
    // With two slots enabled, six answers take three passes, so an error repeated on every line or
    // pass would be counted more than once.
    ASSERT_TRUE(Ate([] { return Msg_QUELT_RX.load() >= 6; }));
    ui->action_Pause->trigger();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());
    const long erros = std::count_if(console.begin(), console.end(), [](const std::string& l) {
        return l.find("cannot write the log file Log_Read_Serial.txt") != std::string::npos;
    });
    EXPECT_EQ(erros, 1);
}

TEST_F(EngineTest, PortThatCannotBeOpenedEndsTheTaskAndAsksAboutReconfiguring) {
    // No simulator is needed, as the device path does not exist and the open fails at once.
    supervisorio_Modbus.Set_SerialPort("/dev/norvex-no-such-port");
    ::testing::internal::CaptureStdout();
    ui->action_Play->trigger();
    ASSERT_TRUE(Fim_Da_Tarefa());
    ASSERT_TRUE(Ate([&] { return app->Tela_Error->isVisible(); }));
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());
    ASSERT_EQ(console.size(), 2u);
    // rfind with position 0 tests for a prefix only, since the text after the colon is the
    // system's own reason.
    EXPECT_EQ(console[0].rfind(VERMELHO + " Error opening port /dev/norvex-no-such-port: ", 0), 0u) << console[0];
    EXPECT_EQ(console[1], "Pause!");
    QTest::mouseClick(app->App_Error->pushButton_Error_No, Qt::LeftButton);
    EXPECT_FALSE(app->Tela_Error->isVisible());
}

TEST_F(EngineTest, PlayWhileTheTaskIsEndingNeverRunsTwoLoops) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim);
    So_Habilita({EQ_QUELT});
    Read_Regitro_RS485[0].Sleep = 20.0;  // 0.2 s with the scaled waits below
    // The counter is a global, so a maximum left by an earlier run has to be cleared before the
    // hook is installed.
    max_dentro = 0;
    Define_Funcao_Espera(Espera_Contando);
    ::testing::internal::CaptureStdout();
    ui->action_Play->trigger();
    ASSERT_TRUE(Ate([] { return Msg_QUELT_RX.load() >= 1; }));
    // The two triggers follow each other with no turn of the event loop between them, so this
    // thread cannot handle the end of the first task before Play arrives.
    ui->action_Pause->trigger();
    ui->action_Play->trigger();  // the first task is still in its slot
    EXPECT_EQ(app->Tarefas_Scan, 1);
    const long rx = Msg_QUELT_RX.load();
    // Four more answers are two further passes of the two Quelt slots, which shows that polling
    // really continues after the second Play.
    ASSERT_TRUE(Ate([&] { return Msg_QUELT_RX.load() >= rx + 4; }));
    EXPECT_EQ(app->Tarefas_Scan, 1);
    EXPECT_TRUE(Set_Scan_Equipamento.load());
    EXPECT_FALSE(ui->action_Play->isEnabled());
    ui->action_Pause->trigger();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());
    // A second loop would enter its own wait while the first was inside one, and the maximum would
    // reach 2.
    EXPECT_EQ(max_dentro.load(), 1);
    EXPECT_EQ(conta(console, "Pause!"), 1);  // only the final stop
}

TEST_F(EngineTest, QuitWhilePollingCutsTheWaitsShort) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Serial(sim);
    So_Habilita({EQ_QUELT});
    Define_Escala_Esperas(1.0);
    // With the scale at 1.0 this is a real ten-minute wait. The limit of 60000 ms below can only
    // be met if quitting cuts it short.
    Read_Regitro_RS485[0].Sleep = 600.0;
    ui->action_Play->trigger();
    ASSERT_TRUE(Ate([] { return Eddress_Show.load() == DEFAULT_ADDRESS_QUELT; }));  // now in the long wait
    // Invokes the signal by name, so the slots connected to it run while the application itself
    // stays alive for the following tests.
    QMetaObject::invokeMethod(qApp, "aboutToQuit");
    EXPECT_FALSE(Set_Scan_Equipamento.load());
    EXPECT_TRUE(Ate([&] { return app->Tarefas_Scan == 0; }, 60000));
    // It was waiting before its read: the read never goes out.
    EXPECT_EQ(Msg_QUELT_RX.load() + Msg_QUELT_Error.load(), 0);
    EXPECT_TRUE(sim.pedidos("rtu", DEFAULT_ADDRESS_QUELT, 3).empty());
}

// ---- Serial engine logic with recorded waits (no task, no real waiting) ---------------

class EngineLogicTest : public EngineTest {
  protected:
    // No Play is triggered in these tests, so the steps it would lead to are done by hand: opening
    // the port and raising the scan flag. The scan then runs in the test's own thread, and the
    // hook only records waits, so they take no time.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(sim.ok()) << sim.erro();
        Serial(sim, 0.2);
        ASSERT_TRUE(supervisorio_Modbus.conect_Serial());
        Define_Funcao_Espera(Gancho_Espera);
        Set_Scan_Equipamento = true;
    }
    // Built together with the fixture, before SetUp runs, so its pty is already known when the
    // serial settings are made. Unit 7, the Lumo, does not answer in any test of this fixture.
    Simulador sim{{"--silent", "7"}};
};

TEST_F(EngineLogicTest, ReadPassRestartsUsedUpGiveACancelLineInsteadOfTheThirdAttempt) {
    So_Habilita({EQ_QUELT, EQ_LUMO});
    // The outcome depends on this global count, so it starts from a known value: the pass then
    // gives two failed attempts, and the third is replaced by the Cancel line.
    Retry_write = 0;
    Enfileira_Escrita(Write_LUMO_NIVEL, Numero(1800), EQ_LUMO);
    ::testing::internal::CaptureStdout();
    // One direct call is enough, as the repeated attempts all happen within a single pass.
    app->Scan_Equipamentos_Serial();
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());
    const std::string falha = falha_escrita(Write_LUMO_NIVEL);
    const std::string msg = Write_Registro_RS485[Write_LUMO_NIVEL].Msg;
    EXPECT_EQ(conta(console, MAGENTA + " " + falha + NORMAL), 2);
    EXPECT_EQ(conta(console, VERMELHO + " Cancel " + msg + NORMAL), 1);
    EXPECT_EQ(conta(pasta->linhas("Log_Read_Serial.txt"), "Cancel " + msg), 1);
    EXPECT_FALSE(Write_Registro_RS485[Write_LUMO_NIVEL].Flag.load());
}

// The program ends (its window closed) while the scan thread waits; the silent Quelt (unit 7)
// leaves a failed read or a write behind. Nothing may go out on the line after that moment.
struct Caso_Fim {
    // Becomes the last part of the test name, so it may hold only letters and digits.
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
    // The action below captures this by reference, so it has to live until the scan call has
    // returned.
    std::atomic<double> fim{0};
    {
        std::lock_guard<std::mutex> lock(ganchos_mutex);
        // The first 1 s wait: inside the write before it is sent, or after the failed read.
        espera_marcada = 1.0;
        acao_marcada = [&fim] {
            // The time is taken before the flag is cleared, so a request sent after the end has a
            // later time in the journal and fails the comparison below.
            fim = Agora_Monotonico();
            Set_Scan_Equipamento = false;  // what the end of the event loop does
            Interrompe_Esperas(true);
        };
    }
    ::testing::internal::CaptureStdout();
    app->Scan_Equipamentos_Serial();
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());
    // Zero would mean that the marked 1 s wait never came; with an empty journal the loop below
    // would then pass without testing anything.
    ASSERT_GT(fim.load(), 0.0);
    for (const QJsonObject& o : sim.journal())
        EXPECT_LE(o.value("t").toDouble(), fim.load()) << "request after the end: "
                                                        << QJsonDocument(o).toJson().toStdString();
    for (const std::string& l : console) {
        // A write cut off by the end of the program is neither reported as failed nor as
        // cancelled.
        EXPECT_EQ(l.find("Error write"), std::string::npos) << l;
        EXPECT_EQ(l.find("Cancel"), std::string::npos) << l;
    }
    // The log files were closed: what was written is there whole.
    for (const std::string& l : pasta->linhas("Log_Read_Serial.txt")) EXPECT_FALSE(l.empty());
}

INSTANTIATE_TEST_SUITE_P(Momentos, EngineEndTest,
                         ::testing::Values(Caso_Fim{"AfterAFailedRead", false}, Caso_Fim{"InsideAWrite", true}),
                         [](const ::testing::TestParamInfo<Caso_Fim>& i) { return std::string(i.param.nome); });

TEST_F(EngineLogicTest, DisabledSlotsAreSkippedAndAWriteQueuedBeforeTheirTurnIsDropped) {
    So_Habilita({EQ_QUELT});
    // A value that no other recorded wait uses, so the hook can pick out slot 1's wait.
    Read_Regitro_RS485[1].Sleep = 0.123;
    {
        std::lock_guard<std::mutex> lock(ganchos_mutex);
        espera_marcada = 0.123;  // the read pass is past its forced-write check for slot 1
        acao_marcada = [] { Enfileira_Escrita(Write_LUMO_NIVEL, Numero(1800), EQ_LUMO); };
    }
    ::testing::internal::CaptureStdout();
    app->Scan_Equipamentos_Serial();
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());
    // The flag is lowered although nothing was sent; left raised, the write would go out later.
    EXPECT_FALSE(Write_Registro_RS485[Write_LUMO_NIVEL].Flag.load());
    EXPECT_TRUE(sim.pedidos("rtu", 7, -1).empty());  // neither read nor written
    EXPECT_EQ(console.size(), 2u);                   // the two Quelt reads, nothing about the write
    EXPECT_EQ(Msg_LUMO_TX.load() + Msg_LUMO_RX.load() + Msg_LUMO_Error.load(), 0);
    EXPECT_EQ(Msg_QUELT_TX.load(), 2);
}

TEST_F(EngineLogicTest, ForcedWritePassLeavesEddress255AndTheNextReadSelectsItsUnitAgain) {
    So_Habilita({EQ_QUELT, EQ_HYLO});
    Read_Regitro_RS485[0].Sleep = 0.123;
    {
        std::lock_guard<std::mutex> lock(ganchos_mutex);
        espera_marcada = 0.123;
        // Queued during slot 0's wait, after that slot's check for forced writes, so the check at
        // slot 1 picks it up. It is sent although Kalder's slots are disabled, because a forced
        // pass does not wait for the device's turn.
        acao_marcada = [] { Enfileira_Escrita(Write_KALDER_TEMP_S1, Numero(1250), EQ_KALDER); };
    }
    app->Scan_Equipamentos_Serial();

    ASSERT_EQ(sim.pedidos("rtu", DEFAULT_ADDRESS_KALDER, 6).size(), 1u);
    EXPECT_FALSE(Write_Registro_RS485[Write_KALDER_TEMP_S1].Flag.load());
    // Hylo's slots are polled last, so its address is the one left showing.
    EXPECT_EQ(Eddress_Show.load(), DEFAULT_ADDRESS_HYLO);
    // Counted per read slot for the unit selected; the write counts for no device.
    EXPECT_EQ(Msg_QUELT_TX.load(), 2);
    EXPECT_EQ(Msg_QUELT_RX.load(), 2);
    EXPECT_EQ(Msg_HYLO_TX.load(), 2);
    EXPECT_EQ(Msg_HYLO_RX.load(), 2);
    EXPECT_EQ(Msg_Kalder_TX.load() + Msg_Kalder_RX.load(), 0);

    // Waits: address 9 (0.5), Sleep 0.123, the write (0.5 address, 1 + 0.5 inside), 0.5 after
    // the forced pass, then address 9 again although slot 1 is Quelt's too.
    std::vector<Registro_Espera> w;
    {
        std::lock_guard<std::mutex> lock(ganchos_mutex);
        w = esperas;
    }
    ASSERT_GE(w.size(), 8u);
    EXPECT_EQ(w[0].segundos, 0.5);
    EXPECT_EQ(w[1].segundos, 0.123);
    EXPECT_EQ(w[2].segundos, 0.5);
    EXPECT_EQ(w[2].eddress, DEFAULT_ADDRESS_KALDER);
    EXPECT_EQ(w[3].segundos, 1.0);
    EXPECT_EQ(w[4].segundos, 0.5);
    EXPECT_EQ(w[5].segundos, 0.5);  // after the forced pass
    EXPECT_EQ(w[6].segundos, 0.5);  // address 9 selected again
    // The wait is recorded while 255 still shows. Since 255 differs from 9, the engine selects the
    // unit again even though the previous slot belonged to it.
    EXPECT_EQ(w[6].eddress, 255);
    EXPECT_EQ(w[7].segundos, 0.002);
}

// ---- Gateway link, end to end ---------------------------------------------------------

TEST_F(EngineTest, GatewayCycleWritesThenReadsTheImageInTwoBlocks) {
    Simulador sim({"--silent", "11", "--exception", "9:7:4"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Gateway(sim.porta_tcp());
    So_Habilita({EQ_QUELT, EQ_LUMO, EQ_HYLO});
    Enfileira_Escrita(Write_LUMO_NIVEL, Numero(1800), EQ_LUMO);
    Enfileira_Escrita(Write_QUELT_TAP_ATUAL, Numero(1003), EQ_QUELT);  // refused by the device
    ::testing::internal::CaptureStdout();
    ui->action_Play->trigger();
    // The Quelt flag falls only after its third refusal, so this wait covers all the attempts.
    ASSERT_TRUE(Ate([] {
        return !Write_Registro_RS485[Write_QUELT_TAP_ATUAL].Flag.load() && Msg_LUMO_RX.load() >= 4;
    }));
    ui->action_Pause->trigger();
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());
    // Read only after polling has ended, because these requests go to the same TCP port and must
    // not come before the engine's own blocks in the journal.
    const std::vector<long> imagem = imagem_gateway(sim);

    const std::string ok = escrita_ok(Write_LUMO_NIVEL, "1800");
    const std::string falha = falha_escrita(Write_QUELT_TAP_ATUAL);
    ASSERT_GE(console.size(), 2u);
    // The Quelt write was queued second but is tried first, as writes go out in slot order. The
    // Lumo write follows at once, so a refused write is not repeated until a later pass.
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
    // Makes it + 5 valid. it - 1 is valid too, because the two write lines checked above come
    // before any read line.
    ASSERT_GE(console.end() - it, 6);
    EXPECT_EQ(*(it - 1), VERMELHO + " " + falha_leitura(0) + " " + NORMAL);
    // The read already shows the 1800 written just before it, which confirms that the cycle writes
    // first.
    EXPECT_EQ(*(it + 1), linha_leitura_gateway(2, 1800));
    // Counting from slot 1, slots 2 to 5 take the next four lines. The disabled slots in between
    // print nothing, so Hylo's first slot is the fifth.
    EXPECT_EQ(*(it + 5), VERMELHO + " " + falha_leitura(Read_HYLO) + " " + NORMAL);
    const auto log = pasta->linhas("Log_Read.txt");
    EXPECT_GE(conta(log, linha_leitura_gateway(1, imagem[1])), 1);
    EXPECT_GE(conta(log, "error " + falha_leitura(Read_HYLO + 1) + " "), 1);
    EXPECT_GE(Msg_HYLO_Error.load(), 2);
    EXPECT_EQ(Msg_HYLO_RX.load(), 0);
    const auto blocos = sim.pedidos("tcp", 1, 3);
    ASSERT_GE(blocos.size(), 2u);
    EXPECT_EQ(blocos[0].value("register").toInt(), 0);
    EXPECT_EQ(blocos[0].value("quantity").toInt(), 100);
    EXPECT_EQ(blocos[1].value("register").toInt(), 100);
    EXPECT_EQ(blocos[1].value("quantity").toInt(), 78);
    EXPECT_EQ(Read_Regitro_RS485[0].Value.load(), iniciais[0]);  // stopped: initial values
}

TEST_F(EngineTest, UnreachableGatewayGoesOffLineAndFecharThenShowsTheMessage) {
    const int porta = porta_fechada();
    Gateway(porta);
    ::testing::internal::CaptureStdout();
    ui->action_Play->trigger();
    ASSERT_TRUE(Fim_Da_Tarefa());
    EXPECT_EQ(app->lineEdit_Status_Super->text(), "Off Line");
    // The text is prepared when the failure happens, although the window stays hidden until
    // "Fechar" asks for it.
    EXPECT_EQ(app->App_Error_ok->label_Msg->text(),
              QString::fromUtf8(" Erro de Comunicação \n Address: 127.0.0.1 \n Porta: %1 ").arg(porta));
    EXPECT_EQ(supervisorio_Modbus.viewError(), 1);
    EXPECT_FALSE(app->Tela_Msg_Erro_ok->isVisible());  // no window opens on its own

    ui->actionExit->trigger();  // "Fechar"
    EXPECT_TRUE(app->Tela_Msg_Erro_ok->isVisible());
    // Showing the message uses up the error, so the second "Fechar" adds no further "Pause Error!"
    // line to the console.
    EXPECT_EQ(supervisorio_Modbus.viewError(), 0);
    ui->actionExit->trigger();  // nothing new to say
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());
    const std::string falha = "- gateway 127.0.0.1:" + std::to_string(porta) + ": connection refused";
    EXPECT_EQ(console, (std::vector<std::string>{VERMELHO + " Error " + falha + " " + NORMAL, "Pause!",
                                                 "Pause Error!"}));
    EXPECT_EQ(pasta->linhas("Log_Read.txt"), std::vector<std::string>{"error " + falha});
    EXPECT_EQ(Msg_QUELT_Error.load(), 2);  // the cycle's reads count as failed, one per slot
    EXPECT_EQ(Msg_QUELT_RX.load(), 0);

    app->Tela_Msg_Erro_ok->grab().save(pasta->caminho("msg.png"));
    // QFile::copy does not overwrite an existing file, so a picture left by an earlier run has to
    // go first.
    QFile::remove(QDir::temp().filePath("norvex_msg_erro_ok.png"));
    QFile::copy(pasta->caminho("msg.png"), QDir::temp().filePath("norvex_msg_erro_ok.png"));
    QTest::mouseClick(app->App_Error_ok->pushButton_ok, Qt::LeftButton);
    EXPECT_FALSE(app->Tela_Msg_Erro_ok->isVisible());
    EXPECT_TRUE(app->tela_escolha->isVisible());
}

TEST_F(EngineTest, LostGatewayConnectionEndsTheTaskAsAGatewayFailure) {
    Simulador sim({"--gw-close-after", "3"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    Gateway(sim.porta_tcp());
    So_Habilita({EQ_QUELT});
    ::testing::internal::CaptureStdout();
    ui->action_Play->trigger();
    // No Pause is triggered here: the task has to end by itself when the connection is lost.
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = linhas_de(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(supervisorio_Modbus.viewError(), 1);
    EXPECT_EQ(app->lineEdit_Status_Super->text(), "Off Line");
    EXPECT_TRUE(app->App_Error_ok->label_Msg->text().startsWith(QString::fromUtf8(" Erro de Comunicação \n")));
    // One line says why, on the console and in the read log, and the lost cycle is counted.
    const std::string falha =
        "- gateway 127.0.0.1:" + std::to_string(sim.porta_tcp()) + ": connection closed";
    EXPECT_EQ(conta(console, VERMELHO + " Error " + falha + " " + NORMAL), 1);
    EXPECT_EQ(conta(pasta->linhas("Log_Read.txt"), "error " + falha), 1);
    // With no write queued, the first cycle needs just two requests, one per block. The third
    // belongs to the second cycle, so one cycle counts as read and the next as lost, with two
    // Quelt slots in each.
    EXPECT_EQ(Msg_QUELT_RX.load(), 2);     // the first cycle was read
    EXPECT_EQ(Msg_QUELT_Error.load(), 2);  // the second was lost
}

// ---- Message windows ------------------------------------------------------------------

TEST_F(EngineTest, MessageWindowsHaveTheirFormsAndFecharWithoutAFailureDoesNothing) {
    QMainWindow* ok = app->Tela_Msg_Erro_ok;
    EXPECT_EQ(ok->objectName(), "Mesg_erro_ok");
    EXPECT_EQ(ok->windowTitle(), "Error");
    EXPECT_EQ(ok->minimumSize(), QSize(290, 140));
    EXPECT_EQ(ok->maximumSize(), QSize(290, 140));
    EXPECT_EQ(app->App_Error_ok->pushButton_ok->text(), "Ok");
    EXPECT_FALSE(app->App_Error_ok->label->pixmap(Qt::ReturnByValue).isNull());  // the picture is found

    QMainWindow* q = app->Tela_Error;
    EXPECT_EQ(q->objectName(), "Messagem_error");
    EXPECT_EQ(q->windowTitle(), "Error!!");
    EXPECT_EQ(q->size(), QSize(282, 138));
    EXPECT_EQ(app->App_Error->label_2->text(), "Error opening port:\nWould you like to reconfigure?");
    EXPECT_EQ(app->App_Error->pushButton_Error_Yes->text(), "Yes");
    EXPECT_EQ(app->App_Error->pushButton_Error_No->text(), "No");
    // The focus chain also holds widgets that the Tab key skips, such as labels, so the loop below
    // walks on to the next one that accepts it.
    QWidget* proximo = app->App_Error->pushButton_Error_No->nextInFocusChain();
    while (!(proximo->focusPolicy() & Qt::TabFocus)) proximo = proximo->nextInFocusChain();
    EXPECT_EQ(proximo, app->App_Error->pushButton_Error_Yes);  // tab goes from No to Yes

    ::testing::internal::CaptureStdout();
    // With no communication failure pending, "Fechar" must neither print a line nor open a window.
    ui->actionExit->trigger();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(ok->isVisible());

    app->Show_Tela_Error_Comunicacao();
    app->Show_Tela_Error_Comunicacao();  // wired once however often shown
    EXPECT_TRUE(q->isVisible());
    q->grab().save(QDir::temp().filePath("norvex_msg_porta.png"));
    QTest::mouseClick(app->App_Error->pushButton_Error_No, Qt::LeftButton);
    EXPECT_FALSE(q->isVisible());
}

}  // namespace
