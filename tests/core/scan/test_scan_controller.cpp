// The controller's side of the scan engine: Play / Pause / Stop on the main panel, the status
// field, the stop routine at the end of a task, and the message windows the engine asks for.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "application.h"
#include "controlador_teste.h"
#include "console_capturada.h"
#include "scan_support.h"
#include "so_habilita.h"
#include "supervisorio_Modbus.h"

using namespace scan_test;

namespace {

// Style sheets are compared as plain text, so the line break and the uneven spacing inside rgb()
// have to match the program's string exactly.
const QString ON_LINE = "color: rgb(255, 255, 255);\nbackground-color: rgb(0,0,0)";
const QString OFF_LINE_STOP = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0)";

class ScanControllerTest : public Controlador_Teste {
  protected:
    void SetUp() override {
        // Set ahead of the base SetUp, which makes the application, so the short waits are in
        // place from the start.
        escala_esperas = 0.01;
        Controlador_Teste::SetUp();
        pasta = std::make_unique<Pasta_Trabalho>();
        // Copies of the slots before any scan; the stop routine must bring the slots back to
        // these.
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) iniciais.push_back(leitura(n).Value.load());
    }
    void TearDown() override {
        // Cleared first because the base TearDown waits for the running task, and a task still
        // told to scan would keep it waiting. The events left over are then handled, and the work
        // folder goes last, when no task is running.
        estado().Set_Scan_Equipamento = false;
        Controlador_Teste::TearDown();  // waits for a task still running
        QApplication::processEvents();
        pasta.reset();
    }

    QAction* acao(const char* nome) { return do_painel<QAction>(nome); }
    QLineEdit* status() { return do_painel<QLineEdit>("lineEdit_Status_Super"); }
    template <typename W>
    W* da_pergunta(const char* nome) { return Widget<W>(app->janela_erro_porta(), nome); }
    template <typename W>
    W* da_mensagem(const char* nome) { return Widget<W>(app->janela_erro_ok(), nome); }

    // The task has ended and the stop routine has run.
    bool Fim_Da_Tarefa() {
        // Both halves are needed. A count of 0 can come before the stop routine has set the
        // buttons, and after Stop the buttons are already set while the task is still finishing a
        // read.
        return Ate([&] {
            return app->tarefas_scan() == 0 && acao("action_Play")->isEnabled() && !acao("action_Stop")->isEnabled();
        });
    }

    std::unique_ptr<Pasta_Trabalho> pasta;
    std::vector<Numero> iniciais;
};

// Pause and Stop both end in the state of Stop once the task has ended; Stop restores at once.
struct Caso_Parada {
    // Names the test and the action that ends the scan.
    const char* nome;
    const char* acao;
    bool restaura_ja;  // the initial values are back before the task has ended
};

class ScanParadaTest : public ScanControllerTest, public ::testing::WithParamInterface<Caso_Parada> {};

TEST_P(ScanParadaTest, PlayShowsOnLineAndTheEndOfTheTaskRestoresTheStateOfStop) {
    // Gives register 7 of unit 9 the value 1017, which has to turn up in slot 0.
    Simulador sim({"--set", "9:7=1017"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    app->link().Set_SerialPort(sim.pty());
    app->link().Set_TimeOut(0.3);
    So_Habilita(estado(), {EQ_QUELT});
    // Started before Play so that what the task prints is caught from its first line. GoogleTest
    // allows one capture of standard output at a time, so no second one may be made while this is
    // open.
    Console_Capturada saida;
    acao("action_Play")->trigger();
    // Read straight after the trigger, with no wait: Play itself sets the status and the buttons,
    // not the task.
    EXPECT_EQ(status()->text(), "On Line");
    EXPECT_EQ(status()->styleSheet(), ON_LINE);
    EXPECT_FALSE(acao("action_Play")->isEnabled());
    // Waits until a real reading has replaced the initial value; without it the check for the
    // restored value at the end would pass even if nothing had been polled.
    ASSERT_TRUE(Ate([&] { return leitura(0).Value.load() == Numero(1017); }));
    acao(GetParam().acao)->trigger();
    EXPECT_FALSE(estado().Set_Scan_Equipamento.load());
    if (GetParam().restaura_ja) {
        // Stop runs the stop routine at once. (Not the slot values: the task may still store the
        // read it was finishing; the routine runs again when the task ends, checked below.)
        EXPECT_TRUE(acao("action_Play")->isEnabled());
        EXPECT_EQ(status()->text(), "Off Line");
    }
    ASSERT_TRUE(Fim_Da_Tarefa());
    const auto console = saida.linhas();
    // back() on an empty vector is undefined, so the test has to stop here if nothing was printed.
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back(), "Pause!");
    // Slot 0 held 1017 while scanning and must be back at the value noted in SetUp, whichever of
    // the two actions ended the scan.
    EXPECT_EQ(leitura(0).Value.load(), iniciais[0]);
    EXPECT_FALSE(acao("action_Pause")->isEnabled());
    EXPECT_EQ(status()->text(), "Off Line");
    EXPECT_EQ(status()->styleSheet(), OFF_LINE_STOP);
}

INSTANTIATE_TEST_SUITE_P(Acoes, ScanParadaTest,
                         ::testing::Values(Caso_Parada{"Pause", "action_Pause", false},
                                           Caso_Parada{"Stop", "action_Stop", true}),
                         [](const ::testing::TestParamInfo<Caso_Parada>& i) { return std::string(i.param.nome); });

TEST_F(ScanControllerTest, PortThatCannotBeOpenedShowsTheQuestionAndNoClosesIt) {
    app->link().Set_SerialPort("/dev/norvex-no-such-port");
    Console_Capturada saida;
    acao("action_Play")->trigger();
    ASSERT_TRUE(Fim_Da_Tarefa());
    // Waited for on its own, as the end of the task does not promise that the window is already
    // up.
    ASSERT_TRUE(Ate([&] { return app->janela_erro_porta()->isVisible(); }));
    const auto console = saida.linhas();
    // The exact count matters as much as the text: a second "Pause!" would mean the end of the
    // task was handled twice. The first line is left unchecked.
    ASSERT_EQ(console.size(), 2u);
    EXPECT_EQ(console[1], "Pause!");
    QTest::mouseClick(da_pergunta<QPushButton>("pushButton_Error_No"), Qt::LeftButton);
    EXPECT_FALSE(app->janela_erro_porta()->isVisible());
}

TEST_F(ScanControllerTest, UnreachableGatewayGoesOffLineAndFecharThenShowsTheMessage) {
    // Kept in a variable because the same number must appear in the message text below.
    const int porta = porta_fechada();
    app->link().Set_SerialEnable(false);
    app->link().Set_TCP_IP("127.0.0.1");
    app->link().Set_PORT_TCP_IP(porta);
    Console_Capturada saida;
    acao("action_Play")->trigger();
    ASSERT_TRUE(Fim_Da_Tarefa());
    EXPECT_EQ(status()->text(), "Off Line");
    EXPECT_EQ(da_mensagem<QLabel>("label_Msg")->text(),
              QString::fromUtf8(" Erro de Comunicação \n Address: 127.0.0.1 \n Porta: %1 ").arg(porta));
    // The failure is held as a flag until "Fechar" is used; that shows the message and puts the
    // flag back to 0.
    EXPECT_EQ(app->link().viewError(), 1);
    EXPECT_FALSE(app->janela_erro_ok()->isVisible());  // no window opens on its own

    acao("actionExit")->trigger();  // "Fechar"
    EXPECT_TRUE(app->janela_erro_ok()->isVisible());
    EXPECT_EQ(app->link().viewError(), 0);
    acao("actionExit")->trigger();  // nothing new to say
    const auto console = saida.linhas();
    ASSERT_EQ(console.size(), 3u);
    // Two uses of "Fechar" leave a single "Pause Error!", because the second one finds the flag at
    // 0.
    EXPECT_EQ(std::vector<std::string>(console.begin() + 1, console.end()),
              (std::vector<std::string>{"Pause!", "Pause Error!"}));

    app->janela_erro_ok()->grab().save(pasta->caminho("msg.png"));
    // QFile::copy does not overwrite, so a picture left by an earlier run would make the copy
    // fail. Removing a file that is not there does no harm.
    QFile::remove(QDir::temp().filePath("norvex_msg_erro_ok.png"));
    QFile::copy(pasta->caminho("msg.png"), QDir::temp().filePath("norvex_msg_erro_ok.png"));
    QTest::mouseClick(da_mensagem<QPushButton>("pushButton_ok"), Qt::LeftButton);
    EXPECT_FALSE(app->janela_erro_ok()->isVisible());
    // With a failure pending, "Fechar" showed the message instead of ending the program, so the
    // main window must still be there once it is dismissed.
    EXPECT_TRUE(painel->isVisible());
}

// ---- Message windows ------------------------------------------------------------------

TEST_F(ScanControllerTest, MessageWindowsHaveTheirFormsAndFecharWithoutAFailureDoesNothing) {
    QMainWindow* ok = app->janela_erro_ok();
    EXPECT_EQ(ok->objectName(), "Mesg_erro_ok");
    EXPECT_EQ(ok->windowTitle(), "Error");
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(ok->minimumSize(), QSize(290, 140));
    EXPECT_EQ(ok->maximumSize(), QSize(290, 140));
    EXPECT_EQ(da_mensagem<QPushButton>("pushButton_ok")->text(), "Ok");
    EXPECT_FALSE(da_mensagem<QLabel>("label")->pixmap(Qt::ReturnByValue).isNull());  // the picture is found

    QMainWindow* q = app->janela_erro_porta();
    EXPECT_EQ(q->objectName(), "Messagem_error");
    EXPECT_EQ(q->windowTitle(), "Error!!");
    EXPECT_EQ(q->size(), QSize(282, 138));
    EXPECT_EQ(da_pergunta<QLabel>("label_2")->text(), "Error opening port:\nWould you like to reconfigure?");
    EXPECT_EQ(da_pergunta<QPushButton>("pushButton_Error_Yes")->text(), "Yes");
    EXPECT_EQ(da_pergunta<QPushButton>("pushButton_Error_No")->text(), "No");
    // Qt's focus chain is a ring that also holds widgets Tab passes over, such as labels. The loop
    // skips those until it meets one that accepts Tab focus, which is where the key would really
    // land.
    QWidget* proximo = da_pergunta<QPushButton>("pushButton_Error_No")->nextInFocusChain();
    while (!(proximo->focusPolicy() & Qt::TabFocus)) proximo = proximo->nextInFocusChain();
    EXPECT_EQ(proximo, da_pergunta<QPushButton>("pushButton_Error_Yes"));  // tab goes from No to Yes

    Console_Capturada saida;
    // No link failure has been flagged in this test, so the action must print nothing and open no
    // window.
    acao("actionExit")->trigger();
    EXPECT_TRUE(saida.linhas().empty());
    EXPECT_FALSE(ok->isVisible());

    app->Show_Tela_Error_Comunicacao();
    app->Show_Tela_Error_Comunicacao();  // wired once however often shown
    EXPECT_TRUE(q->isVisible());
    q->grab().save(QDir::temp().filePath("norvex_msg_porta.png"));
    // A single click has to be enough although the window was shown twice.
    QTest::mouseClick(da_pergunta<QPushButton>("pushButton_Error_No"), Qt::LeftButton);
    EXPECT_FALSE(q->isVisible());
}

}  // namespace
