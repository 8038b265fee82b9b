// Controller and main panel: status bar, polling controls, refresh dispatch, health LEDs,
// load demand writes and the click filter.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <pty.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <vector>

#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "application.h"
#include "controlador_teste.h"
#include "clickable.h"
#include "supervisorio_Modbus.h"
#include "ui_Display_Kalder.h"
#include "ui_Tela_Inic_V03.h"
#include "estado_teste.h"

namespace {

// Runs the controller as an operator would, by menu, button, timer and keyboard, and compares the
// outcome with the widgets and the global device tables. Widgets are reached through the public
// members of app and the generated form ui, so a renamed one breaks the build. Since the Modbus
// object and the tables are globals that outlive a controller, the fixture keeps the old port and
// timeout and puts them back once the scan task has ended. The parameterised tests derive from
// this fixture, while the missing-picture and click-filter tests stand alone.
class ControllerTest : public Controlador_Teste {
  protected:
    // escala_esperas is set ahead of the base SetUp so that it is in force for everything started
    // there. The pty and the link settings come last, when the base fixture is ready.
    void SetUp() override {
        escala_esperas = 0.01;
        Controlador_Teste::SetUp();
        // Play starts the real scan task: give it a line that opens (a pty nobody answers on),
        // so polling stays on until the test stops it, and keep its waits short.
        char nome[128] = {};
        int escravo = -1;
        // nome receives the path of the slave side, which is handed to the link as its serial
        // port. Keeping mestre open keeps that path alive after the slave descriptor is closed. On
        // failure the ASSERT returns before the link is touched.
        ASSERT_EQ(::openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
        ::close(escravo);
        // The current port and timeout are read before being replaced, because the link is a
        // global object and later tests would otherwise inherit a pty that no longer exists.
        porta_anterior = supervisorio_Modbus.Get_SerialPort();
        timeout_anterior = supervisorio_Modbus.Get_TimeOut();
        supervisorio_Modbus.Set_SerialEnable(true);
        supervisorio_Modbus.Set_SerialPort(nome);
        supervisorio_Modbus.Set_TimeOut(0.05);
    }
    // First the scan task must be over, then the link may be given its old settings, and only then
    // can the line be closed. Closing it sooner would hang up a port that the task might still
    // have open.
    void TearDown() override {
        Controlador_Teste::TearDown();  // waits for the scan task
        supervisorio_Modbus.Set_SerialPort(porta_anterior);
        supervisorio_Modbus.Set_TimeOut(timeout_anterior);
        if (mestre >= 0) ::close(mestre);
    }

    // -1 marks a pty that was not opened, which TearDown relies on to skip the close.
    int mestre = -1;
    std::string porta_anterior;
    double timeout_anterior = DEFAULT_TIMEOUT;
};

// ---- Status bar -------------------------------------------------------------------

TEST_F(ControllerTest, StatusBarHoldsTwelvePairsInOrderThenTheChoice) {
    // Holds the widget pointers next to their expected object names, so a pointer assigned to the
    // wrong widget shows up as a name mismatch.
    struct Par {
        QLabel* label;
        QLineEdit* field;
        const char* label_name;
        const char* field_name;
        const char* texto;
    };
    // The rows follow the screen from left to right; the loop depends on this order when it
    // compares x positions.
    const std::vector<Par> esperado = {
        {app->label_Status_Super, app->lineEdit_Status_Super, "label_Status_Super", "lineEdit_Status_Super", "Status: "},
        {app->label_Status_Kalder, app->lineEdit_Status_Kalder, "label_Status_Kalder", "lineEdit_Status_Kalder", "Kalder: "},
        {app->label_Status_TAVIX1, app->lineEdit_Status_TAVIX1, "label_Status_TAVIX1", "lineEdit_Status_TAVIX1", "TAVIX Tr1: "},
        {app->label_Status_TAVIX2, app->lineEdit_Status_TAVIX2, "label_Status_TAVIX2", "lineEdit_Status_TAVIX2", "TAVIX Tr2: "},
        {app->label_Status_Sorel, app->lineEdit_Status_Sorel, "label_Status_Sorel", "lineEdit_Status_Sorel", "Sorel 1: "},
        {app->label_Status_LUMO, app->lineEdit_Status_LUMO, "label_Status_LUMO", "lineEdit_Status_LUMO", "LUMO: "},
        {app->label_Status_OSTRA, app->lineEdit_Status_OSTRA, "label_Status_OSTRA", "lineEdit_Status_OSTRA", "OSTRA: "},
        {app->label_Status_QUELT, app->lineEdit_Status_QUELT, "label_Status_QUELT", "lineEdit_Status_QUELT", "QUELT: "},
        {app->label_Status_Zefra, app->lineEdit_Status_Zefra, "label_Status_Zefra", "lineEdit_Status_Zefra", "Zefra: "},
        {app->label_Status_FIORA, app->lineEdit_Status_FIORA, "label_Status_FIORA", "lineEdit_Status_FIORA", "FIORA: "},
        {app->label_Status_WEXA, app->lineEdit_Status_WEXA, "label_Status_WEXA", "lineEdit_Status_WEXA", "WEXA: "},
        {app->label_Status_HYLO, app->lineEdit_Status_HYLO, "label_Status_HYLO", "lineEdit_Status_HYLO", "HYLO: "},
    };
    QStatusBar* barra = app->tela_escolha->statusBar();
    // The status bar is laid out while events are processed, so positions are read only after this
    // call.
    QApplication::processEvents();
    // Below any valid position, so a first label at x = 0 still counts as further right.
    int x_anterior = -1;
    for (const Par& p : esperado) {
        SCOPED_TRACE(p.label_name);
        ASSERT_NE(p.label, nullptr);
        ASSERT_NE(p.field, nullptr);
        // The names are set in code or form and other lookups may depend on them, so they are
        // checked as well as the pointers.
        EXPECT_EQ(p.label->objectName(), p.label_name);
        EXPECT_EQ(p.field->objectName(), p.field_name);
        EXPECT_EQ(p.label->text(), QString::fromUtf8(p.texto));
        EXPECT_EQ(p.label->parentWidget(), barra);
        EXPECT_EQ(p.field->parentWidget(), barra);
        // left to right: label, then its field, then the next pair
        EXPECT_GT(p.label->x(), x_anterior);
        // The field must start to the right of its label, and its x then becomes the lower bound
        // for the next label. A swapped pair fails at one of these two comparisons.
        EXPECT_GT(p.field->x(), p.label->x());
        x_anterior = p.field->x();
    }
    ASSERT_NE(app->comboBox_Status_Escolha, nullptr);
    EXPECT_EQ(app->comboBox_Status_Escolha->parentWidget(), barra);
    EXPECT_GT(app->comboBox_Status_Escolha->x(), x_anterior);
}

TEST_F(ControllerTest, StatusFieldStartsOffLineWhiteOnRedAndDeviceFieldsEmpty) {
    QLineEdit* s = app->lineEdit_Status_Super;
    EXPECT_EQ(s->text(), "Off Line");
    // An exact match, down to the closing semicolon. The style checked after Stop lacks that
    // semicolon, so these are two different strings to the comparison.
    EXPECT_EQ(s->styleSheet(), "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0);");
    EXPECT_EQ(s->font().pointSize(), 10);
    EXPECT_TRUE(s->font().bold());
    // Just the horizontal bit is looked at; whatever vertical alignment the field has passes.
    EXPECT_EQ(s->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    for (QLineEdit* f : {app->lineEdit_Status_Kalder, app->lineEdit_Status_TAVIX1, app->lineEdit_Status_TAVIX2,
                         app->lineEdit_Status_Sorel, app->lineEdit_Status_LUMO, app->lineEdit_Status_OSTRA,
                         app->lineEdit_Status_QUELT, app->lineEdit_Status_Zefra, app->lineEdit_Status_FIORA,
                         app->lineEdit_Status_WEXA, app->lineEdit_Status_HYLO})
        EXPECT_TRUE(f->text().isEmpty()) << f->objectName().toStdString();

    QComboBox* c = app->comboBox_Status_Escolha;
    ASSERT_EQ(c->count(), 5);
    const char* itens[] = {"Msg. Tx", "Msg. Rx", "Msg Erro", "% Rx", "% Erro"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c->itemText(i), itens[i]);
    // Index 2 selects "Msg Erro", the third of the five items.
    EXPECT_EQ(c->currentIndex(), 2);
}

// ---- Main panel form --------------------------------------------------------------

TEST_F(ControllerTest, MainPanelStartsMaximisedWithItsWindowProperties) {
    QMainWindow* w = app->tela_escolha;
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->objectName(), "Quiral_Apresentacao");
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Supervisório Norvex"));
    EXPECT_EQ(w->windowModality(), Qt::WindowModal);
    EXPECT_EQ(w->styleSheet(), "color: rgb(0, 0, 0);\n");
    EXPECT_EQ(ui->scrollAreaWidgetContents->size(), QSize(1908, 946));
    // Only the main panel is on screen at start.
    for (QMainWindow* t : {app->Tela_App_Config, app->Tela_Status, app->Config_Time, app->Tela_Error,
                           app->Tela_Msg_Erro_ok, app->Tela_App_Kalder, app->Tela_App_TAVIX_M, app->Tela_App_TAVIX_S,
                           app->Tela_App_Sorel, app->Tela_App_LUMO, app->Tela_App_OSTRA, app->Tela_App_QUELT,
                           app->Tela_App_Zefra, app->Tela_App_HYLO, app->Tela_App_FIORA, app->Tela_App_WEXA}) {
        // The null check comes first because the next line calls into the window. A null entry
        // ends the test, whereas a visible window is reported and the loop goes on.
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->isVisible());
    }
}

TEST_F(ControllerTest, ValueFieldsShowTheirInitialTexts) {
    struct Caso {
        const char* nome;
        const char* texto;
        bool so_leitura;
    };
    // Text and read-only flag go together per field: Kalder_Tem_S1, for example, starts at 50,3 ºC
    // and can be edited, while Kalder_Tem_Enr1 starts with the same text but is read-only.
    const Caso casos[] = {
        {"lineEdit_Kalder_Tem_S2", "24,7 ºC", false},  {"lineEdit_Kalder_Tem_S1", "50,3 ºC", false},
        {"lineEdit_Kalder_Tem_Enr1", "50,3 ºC", true}, {"lineEdit_Kalder_Tem_Enr2", "50,3 ºC", true},
        {"lineEdit_Kalder_Tem_Enr3", "50,3 ºC", true}, {"lineEdit_Tavix1_Tap", "0", false},
        {"lineEdit_Tavix1_Tensao_Carga", "0", false},  {"lineEdit_Tavix1_Desvio_Tensao", "0", true},
        {"lineEdit_Tavix2_Tap", "0", false},           {"lineEdit_Tavix2_Tensao_Carga", "0", false},
        {"lineEdit_Tavix2_Desvio_Tensao", "0", true},  {"lineEdit_Sorel_Tem_S1", "24,7 ºC", false},
        {"lineEdit_Sorel_Tem_S2", "50,3 ºC", false},   {"lineEdit_Sorel_Tem_Enr", "50,3 ºC", true},
        {"lineEdit_LUMO_Nivel", "53,7 %", false},      {"lineEdit_OSTRA_TAP", "P 1", false},
        {"lineEdit_QUELT_TAP", "P 1", false},          {"lineEdit_Zefra_S1", "0,600 A", false},
        {"lineEdit_Zefra_S2", "0,45 bar", false},      {"lineEdit_Zefra_S3", "0,3 %", false},
        {"lineEdit_FIORA_Sensor", "24,7 ºC", true},    {"lineEdit_WEXA_Sensor", "24,7 ºC", true},
        {"lineEdit_WEXA_Corrente", "0.00 mA", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Looked up by name and not through ui, so a wrong name gives a null pointer at run time,
        // which the ASSERT reports together with the traced name.
        auto* f = app->tela_escolha->findChild<QLineEdit*>(c.nome);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->text(), QString::fromUtf8(c.texto));
        EXPECT_EQ(f->isReadOnly(), c.so_leitura);
        EXPECT_EQ(f->styleSheet(), "color: rgb(255, 255, 255);\nbackground-color: rgb(0, 0, 0);");
        EXPECT_TRUE(f->font().bold());
        EXPECT_EQ(f->font().pointSize(), 10);
    }
    for (const char* nome : {"lineEdit_Kalder_Tem_S1", "lineEdit_Tavix1_Tensao_Carga", "lineEdit_Tavix2_Tensao_Carga",
                             "lineEdit_Sorel_Tem_S2"})
        EXPECT_EQ(app->tela_escolha->findChild<QLineEdit*>(nome)->maxLength(), 2500) << nome;
}

TEST_F(ControllerTest, TapButtonsStartDisabledAndLoadButtonsEnabled) {
    // These six tap buttons must be disabled from the start, in contrast to the two load buttons
    // checked after the loop.
    for (QPushButton* b : {ui->pushButton_Tavix1_Up, ui->pushButton_Tavix1_Low, ui->pushButton_Tavix2_Up,
                           ui->pushButton_Tavix2_Low, ui->pushButton_OSTRA_Up, ui->pushButton_OSTRA_Low})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(ui->pushButton_Up->isEnabled());
    EXPECT_TRUE(ui->pushButton_Low->isEnabled());
    EXPECT_EQ(ui->progressBar->minimum(), 0);
    // The range has 6 as its top value, so the bar can show seven positions, 0 to 6.
    EXPECT_EQ(ui->progressBar->maximum(), 6);
    EXPECT_EQ(ui->progressBar->value(), 0);
}

TEST_F(ControllerTest, MenusHoldTheirEntriesInOrder) {
    struct Menu {
        QMenu* menu;
        const char* titulo;
        std::vector<const char*> entradas;
    };
    // The literals mirror the form, spelling and spacing included. An entry added to a menu
    // changes the count and fails before any text is compared.
    const Menu menus[] = {
        {ui->menuFile, "Arquivo", {"Fechar", "Status", "Tendências"}},
        {ui->menuConfigure, "Configuração", {"Comunicação", "Time"}},
        {ui->menuProduto,
         "Produto",
         {"01 - Monitor de Temperatura - Kalder", "02 - Relé Regulador de Tensão - Mestre",
          "03 - Relé Regulador de Tensão - Seguidor", "04 - Monitor de Temperatuar - Sorel 1",
          "05 - Monitor de Nível de Óleo - LUMO", "06 - Indicador de Posição e Controle de Paralelismo - OSTRA",
          "07 - Indicador de Posição de TAP - QUELT", "08 - Monitor Universal - ZEFRA",
          "09 - Relé de Bolsa e Membrana - HYLO", "10 - Transdutor de Temperatura - FIORA",
          "11 -  Conversor Analogico Digital - WEXA"}},
        {ui->menuRun_Stop, "Run / Stop", {"Play", "Pause", "Stop"}},
    };
    const QList<QAction*> barra = ui->menubar->actions();
    // Must hold before the loop, which indexes both barra and menus from 0 to 3.
    ASSERT_EQ(barra.size(), 4);
    for (int m = 0; m < 4; ++m) {
        const Menu& esperado = menus[m];
        EXPECT_EQ(barra[m]->menu(), esperado.menu);
        EXPECT_EQ(esperado.menu->title(), QString::fromUtf8(esperado.titulo));
        const QList<QAction*> acoes = esperado.menu->actions();
        // Fatal on purpose: the inner loop uses the number of actions to index entradas, so
        // unequal sizes would read past the end of the vector.
        ASSERT_EQ(acoes.size(), static_cast<int>(esperado.entradas.size())) << esperado.titulo;
        for (int i = 0; i < acoes.size(); ++i) EXPECT_EQ(acoes[i]->text(), QString::fromUtf8(esperado.entradas[i]));
    }
}

// ---- Play / Pause / Stop ----------------------------------------------------------

struct Controles {
    // Filled by position both in controles() and in the case table, so adding or moving a member
    // means changing both.
    bool play, pause, stop, scan;
};

// Takes a snapshot of the three menu actions and the global scan flag, so the same comparison
// serves before and after the commands.
Controles controles(const Ui_Quiral_Apresentacao* ui) {
    return {ui->action_Play->isEnabled(), ui->action_Pause->isEnabled(), ui->action_Stop->isEnabled(),
            Set_Scan_Equipamento.load()};
}

// Non-fatal checks, so a failing case lists all the members that are wrong.
void espera(const Controles& c, const Controles& e) {
    EXPECT_EQ(c.play, e.play);
    EXPECT_EQ(c.pause, e.pause);
    EXPECT_EQ(c.stop, e.stop);
    EXPECT_EQ(c.scan, e.scan);
}

// The first three are menu commands. FimDaTarefa is the end of the scan task, reproduced by a
// direct call since the operator has no entry for it.
enum class Acao { Play, Pause, Stop, FimDaTarefa };

// The commands run in sequence, and just the state after the last one is compared. To check a
// state in between, add a case that ends there.
struct Transicao {
    const char* nome;
    std::vector<Acao> passos;
    Controles fim;
    const char* status;
};

// Lets googletest print the case by name. The lookup goes by the argument's namespace, so the
// function has to stay beside the type.
void PrintTo(const Transicao& t, std::ostream* os) { *os << t.nome; }

class PollingControlTest : public ControllerTest, public ::testing::WithParamInterface<Transicao> {};

TEST_P(PollingControlTest, ControlsFollowTheLastCommand) {
    // The starting point is checked too, so a case can't pass on controls left over from somewhere
    // else.
    espera(controles(ui), {true, false, false, false});
    for (Acao a : GetParam().passos) {
        // Null means there is no action to trigger, which is the case for FimDaTarefa once the
        // switch has made its call.
        QAction* acao = nullptr;
        switch (a) {
            case Acao::Play: acao = ui->action_Play; break;
            case Acao::Pause: acao = ui->action_Pause; break;
            case Acao::Stop: acao = ui->action_Stop; break;
            case Acao::FimDaTarefa: app->Supervisorio_Pause(); break;
        }
        // Through the menu actions, so the wiring is exercised too.
        if (acao) acao->trigger();
    }
    espera(controles(ui), GetParam().fim);
    EXPECT_EQ(app->lineEdit_Status_Super->text(), GetParam().status);
}

// Compare Pause and Stop after Play: both clear the scan flag and enable Play again, but Pause
// leaves Stop enabled and the status "On Line", while Stop disables it and shows "Off Line". The
// last line turns nome into a test name suffix, so names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Transicoes, PollingControlTest,
    ::testing::Values(Transicao{"Play", {Acao::Play}, {false, true, true, true}, "On Line"},
                      Transicao{"PlayPause", {Acao::Play, Acao::Pause}, {true, false, true, false}, "On Line"},
                      Transicao{"PlayStop", {Acao::Play, Acao::Stop}, {true, false, false, false}, "Off Line"},
                      // The end of the task always leaves the controls of Stop.
                      Transicao{"PauseThenTaskEnds",
                                {Acao::Play, Acao::Pause, Acao::FimDaTarefa},
                                {true, false, false, false},
                                "Off Line"},
                      Transicao{"TaskFailsWhilePolling", {Acao::Play, Acao::FimDaTarefa}, {true, false, false, false}, "Off Line"},
                      Transicao{"PlayAgainAfterPause", {Acao::Play, Acao::Pause, Acao::Play}, {false, true, true, true}, "On Line"}),
    [](const ::testing::TestParamInfo<Transicao>& i) { return std::string(i.param.nome); });

TEST_F(ControllerTest, StopPutsInitialValuesBackAndKeepsPendingWrites) {
    // Read before Play, since these are the values Stop must put back.
    const Numero inicial = Read_Regitro_RS485[Read_KALDER_TEMP_S1].Value.load();
    const int endereco = Read_Regitro_RS485[Read_KALDER_TEMP_S1].Address.load();
    ui->action_Play->trigger();
    // The read slot is given values that differ from its defaults; otherwise the checks after Stop
    // would pass even if nothing were restored.
    Read_Regitro_RS485[Read_KALDER_TEMP_S1].Value = Numero(1777);
    Read_Regitro_RS485[Read_KALDER_TEMP_S1].Address = 99;
    Read_Regitro_RS485[Read_WEXA].Enable = true;
    // Queued during the session and expected to survive Stop with its value 5 intact, unlike the
    // read slot.
    Enfileira_Escrita(Write_LUMO_NIVEL, Numero(5), EQ_LUMO);

    ui->action_Stop->trigger();

    EXPECT_EQ(Read_Regitro_RS485[Read_KALDER_TEMP_S1].Value.load(), inicial);
    EXPECT_EQ(Read_Regitro_RS485[Read_KALDER_TEMP_S1].Address.load(), endereco);
    EXPECT_TRUE(Read_Regitro_RS485[Read_WEXA].Enable.load());  // the operator's choice stays
    EXPECT_TRUE(Write_Registro_RS485[Write_LUMO_NIVEL].Flag.load());
    EXPECT_EQ(Write_Registro_RS485[Write_LUMO_NIVEL].Value.load(), Numero(5));
    EXPECT_EQ(app->lineEdit_Status_Super->styleSheet(), "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0)");
}

TEST_F(ControllerTest, EndOfTaskPrintsPause) {
    ::testing::internal::CaptureStdout();
    // No polling has been started here, so the call has to work on an idle controller too. The
    // whole captured output must be this single line.
    app->Supervisorio_Pause();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Pause!\n");
}

TEST_F(ControllerTest, WexaReadsStartSwitchedOff) {
    // The two devices give opposite results, so neither a table that is all on nor one that is all
    // off would pass.
    EXPECT_FALSE(Read_Regitro_RS485[Read_WEXA_READ_CORRENTE_RX].Enable.load());
    EXPECT_TRUE(Read_Regitro_RS485[Read_KALDER].Enable.load());
}

// ---- Refresh dispatch -------------------------------------------------------------

TEST_F(ControllerTest, TickClearsEveryRaisedFlagAndLeavesUnusedEntries) {
    // All entries are raised, including those that belong to no device, so the tick can be shown
    // to leave the latter alone.
    for (auto& f : Atualiza_Equipamento) f = true;
    app->Manipula_Tela_Apresentacao();
    for (int i = 1; i <= TOTAL_EQUIPAMENTOS; ++i) EXPECT_FALSE(Atualiza_Equipamento[i].load()) << i;
    // Entries 0, 12 and 13 lie outside the device range. They must stay raised, so the dispatch
    // may not simply clear the array.
    for (int i : {0, 12, 13}) EXPECT_TRUE(Atualiza_Equipamento[i].load()) << i;

    // A later tick must react again, and with two separate flags up instead of all of them.
    Atualiza_Equipamento[EQ_SOREL] = true;
    Atualiza_Equipamento[EQ_WEXA] = true;
    app->Manipula_Tela_Apresentacao();
    EXPECT_FALSE(Atualiza_Equipamento[EQ_SOREL].load());
    EXPECT_FALSE(Atualiza_Equipamento[EQ_WEXA].load());
}

TEST_F(ControllerTest, TimerDrivesTheDispatch) {
    EXPECT_EQ(app->timer->interval(), 10);
    for (auto& f : Atualiza_Equipamento) f = true;
    app->timer->start();
    // The wait processes events, without which the timer would not fire. At an interval of 10 ms
    // the flag should drop long before the 5000 ms limit, which merely bounds a failing run.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Atualiza_Equipamento[EQ_KALDER].load(); }, 5000));
}

// ---- Health LEDs ------------------------------------------------------------------

using Led = const QPixmap VisualizerApp::*;

// Inputs first, then the expected picture per LED. Every case sets all three LEDs, so one left lit
// by mistake is noticed.
struct CasoSaude {
    const char* nome;
    int dta, ata;
    Led critico, ruim, bom;
};

void PrintTo(const CasoSaude& c, std::ostream* os) { *os << c.nome; }

class HealthLedTest : public ControllerTest, public ::testing::WithParamInterface<CasoSaude> {};

TEST_P(HealthLedTest, LedsFollowTripThenAlarm) {
    const CasoSaude& c = GetParam();
    // Without the image folder all keys would be 0 and the comparisons would agree for the wrong
    // reason, so the test ends here with a hint instead.
    ASSERT_FALSE(app->Imagem_Led_CZ.isNull()) << "LED pictures missing under Imagem/";
    Read_Regitro_RS485[Read_KALDER_ST_DTA].Value = Numero(c.dta);
    Read_Regitro_RS485[Read_KALDER_ST_ATA].Value = Numero(c.ata);
    // With all refresh flags down, the tick can't owe the LED update to the dispatch.
    for (auto& f : Atualiza_Equipamento) f = false;
    app->Manipula_Tela_Apresentacao();  // set every tick, flags or not
    // The cache key identifies the pixmap data shared between copies, so this tells which of the
    // controller's pictures the label was given.
    auto chave = [](QLabel* l) { return l->pixmap(Qt::ReturnByValue).cacheKey(); };
    EXPECT_EQ(chave(ui->Imagem_Quadidade_Critico), ((*app).*c.critico).cacheKey());
    EXPECT_EQ(chave(ui->Imagem_Quadidade_Ruim), ((*app).*c.ruim).cacheKey());
    EXPECT_EQ(chave(ui->Imagem_Quadidade_Bom), ((*app).*c.bom).cacheKey());
}

// The order of precedence shows in the table: dta 1 with ata 1 gives the same three pictures as
// dta 1 alone. ata counts only in the row where dta is 0, and dta at 7 acts like 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, HealthLedTest,
    ::testing::Values(
        CasoSaude{"Normal", 0, 0, &VisualizerApp::Imagem_Led_CZ, &VisualizerApp::Imagem_Led_CZ, &VisualizerApp::Imagem_Led_VD},
        CasoSaude{"Alarm", 0, 1, &VisualizerApp::Imagem_Led_CZ, &VisualizerApp::Imagem_Led_AM, &VisualizerApp::Imagem_Led_CZ},
        CasoSaude{"Trip", 1, 0, &VisualizerApp::Imagem_Led_VR, &VisualizerApp::Imagem_Led_CZ, &VisualizerApp::Imagem_Led_CZ},
        CasoSaude{"TripOutranksAlarm", 1, 1, &VisualizerApp::Imagem_Led_VR, &VisualizerApp::Imagem_Led_CZ,
                  &VisualizerApp::Imagem_Led_CZ},
        CasoSaude{"AnyNonZeroCounts", 7, 0, &VisualizerApp::Imagem_Led_VR, &VisualizerApp::Imagem_Led_CZ,
                  &VisualizerApp::Imagem_Led_CZ}),
    [](const ::testing::TestParamInfo<CasoSaude>& i) { return std::string(i.param.nome); });

TEST_F(ControllerTest, HealthLedsGoBackToGreenWhenTheTripClears) {
    Read_Regitro_RS485[Read_KALDER_ST_DTA].Value = Numero(1);
    // Updated once with the trip set and once with it cleared, so the second call has to undo the
    // first: the good LED returns to VD and the critical one to CZ.
    app->Atualiza_Qualidadede_Vida();
    Read_Regitro_RS485[Read_KALDER_ST_DTA].Value = Numero(0);
    app->Atualiza_Qualidadede_Vida();
    EXPECT_EQ(ui->Imagem_Quadidade_Bom->pixmap(Qt::ReturnByValue).cacheKey(), app->Imagem_Led_VD.cacheKey());
    EXPECT_EQ(ui->Imagem_Quadidade_Critico->pixmap(Qt::ReturnByValue).cacheKey(), app->Imagem_Led_CZ.cacheKey());
}

TEST(LedImages, MissingFilesGiveEmptyPicturesAndNothingFails) {
    QTemporaryDir vazio;
    ASSERT_TRUE(vazio.isValid());
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(vazio.path()));
    {
        // A plain TEST has no fixture SetUp, so the global state has to be reset here before a
        // controller is built on it.
        Reinicia_Estado_Para_Teste();
        VisualizerApp app;
        app.show_tela_escolha();
        app.Manipula_Tela_Apresentacao();
        EXPECT_TRUE(app.Imagem_Led_VD.isNull());
        // The tick has already run without pictures, so this shows that the label simply received
        // an empty one.
        EXPECT_TRUE(app.App_show->Imagem_Quadidade_Bom->pixmap(Qt::ReturnByValue).isNull());
    }
    QDir::setCurrent(antes);
}

// ---- Load demand ------------------------------------------------------------------

struct CasoCarga {
    // The button is stored as a pointer to a form member, so a case can be written before a form
    // exists and a wrong button name does not compile.
    const char* nome;
    QPushButton* Ui_Quiral_Apresentacao::*botao;
    int lumo, kalder, tavix1, tavix2;
};

void PrintTo(const CasoCarga& c, std::ostream* os) { *os << c.nome; }

class LoadDemandTest : public ControllerTest, public ::testing::WithParamInterface<CasoCarga> {};

TEST_P(LoadDemandTest, QueuesFourWritesAndRaisesTheirDevices) {
    // The case values are compared as stored in the slots, not as they would look on a display.
    const CasoCarga& c = GetParam();
    for (auto& f : Atualiza_Equipamento) f = false;
    // Kept to show that a load command writes to the write table and does not pretend a new level
    // was read.
    const Numero lido = Read_Regitro_RS485[Read_LUMO_NIVEL].Value.load();
    // Clicking the widget covers the signal connection as well as the handler behind it.
    QTest::mouseClick(ui->*c.botao, Qt::LeftButton);

    const struct {
        int slot, valor;
    } escritas[] = {{Write_LUMO_NIVEL, c.lumo}, {Write_KALDER_TEMP_S1, c.kalder}, {Write_TAVIX1_TAP, c.tavix1},
                    {Write_TAVIX2_TAP, c.tavix2}};
    for (const auto& e : escritas) {
        SCOPED_TRACE(e.slot);
        const auto& w = Write_Registro_RS485[e.slot];
        EXPECT_TRUE(w.Flag.load());
        EXPECT_EQ(w.Value.load(), Numero(e.valor));
        EXPECT_EQ(w.Retry.load(), 3);
    }
    int pendentes = 0;
    // Each raised flag adds 1, so the sum of 4 rules out a write queued in some further slot.
    for (const auto& w : Write_Registro_RS485) pendentes += w.Flag.load();
    EXPECT_EQ(pendentes, 4);
    for (int i = 0; i < static_cast<int>(Atualiza_Equipamento.size()); ++i) {
        // Entries that belong to no device are compared as well and must be down, as they were
        // cleared at the start.
        const bool esperado = i == EQ_LUMO || i == EQ_KALDER || i == EQ_TAVIX1 || i == EQ_TAVIX2;
        EXPECT_EQ(Atualiza_Equipamento[i].load(), esperado) << i;
    }
    EXPECT_EQ(Read_Regitro_RS485[Read_LUMO_NIVEL].Value.load(), lido);  // no read slot is changed
}

// One click on pushButton_Up expects the values 2, 1, 2, 2 for LUMO, Kalder, TAVIX1 and TAVIX2;
// pushButton_Low expects 1, 2, 4, 4.
INSTANTIATE_TEST_SUITE_P(Botoes, LoadDemandTest,
                         ::testing::Values(CasoCarga{"Up", &Ui_Quiral_Apresentacao::pushButton_Up, 2, 1, 2, 2},
                                           CasoCarga{"Down", &Ui_Quiral_Apresentacao::pushButton_Low, 1, 2, 4, 4}),
                         [](const ::testing::TestParamInfo<CasoCarga>& i) { return std::string(i.param.nome); });

// A slot holds one pending value, so AbaixaCarga() overwrites what AumentaCarga() left: the TAVIX1
// tap goes from 2 to 4. Its retry count must return from 1 to 3, or the new command would start
// with attempts already used up.
TEST_F(ControllerTest, UpThenDownBeforeAPassLeavesTheValuesOfDown) {
    app->AumentaCarga();
    Write_Registro_RS485[Write_TAVIX1_TAP].Retry = 1;  // as if a pass had already failed once
    app->AbaixaCarga();
    EXPECT_EQ(Write_Registro_RS485[Write_LUMO_NIVEL].Value.load(), Numero(1));
    EXPECT_EQ(Write_Registro_RS485[Write_KALDER_TEMP_S1].Value.load(), Numero(2));
    EXPECT_EQ(Write_Registro_RS485[Write_TAVIX1_TAP].Value.load(), Numero(4));
    EXPECT_EQ(Write_Registro_RS485[Write_TAVIX1_TAP].Retry.load(), 3);
    EXPECT_EQ(Write_Registro_RS485[Write_TAVIX2_TAP].Value.load(), Numero(4));
}

// ---- Click filter -----------------------------------------------------------------

TEST(Clickable, ReleaseInsideEmitsAndIsConsumed) {
    QLabel led;
    led.resize(20, 20);
    led.show();
    QSignalSpy spy(clickable(&led), &Filtro_Click::clicked);

    QTest::mousePress(&led, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 0);  // press alone does nothing
    QTest::mouseRelease(&led, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 1);
    // x = 25 is beyond the 20 pixel width, so this release must not be counted as a click.
    QTest::mouseRelease(&led, Qt::LeftButton, {}, QPoint(25, 5));  // outside the rectangle
    EXPECT_EQ(spy.count(), 1);

    QMouseEvent dentro(QEvent::MouseButtonRelease, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QLabel outro;
    auto* filtro = clickable(&led);
    // Called by hand to see the return value: true consumes the release, false lets an event of
    // another widget go on its way.
    EXPECT_TRUE(filtro->eventFilter(&led, &dentro));
    EXPECT_FALSE(filtro->eventFilter(&outro, &dentro));  // only its own widget's events
    // The label owns the filter, so it goes when the label does.
    EXPECT_EQ(filtro->parent(), &led);
}

// ---- Picture of the panel ---------------------------------------------------------

// The program ends while the operator is typing in a field (of the main panel, of a detail
// window): closing the window ends the edit, and no handler may run on a controller that is going
// (it would read forms already freed).
struct CasoEdicao {
    const char* nome;
    // A plain function pointer, because the field doesn't exist until the test has a controller.
    // The lambdas in the table convert to it as they capture nothing.
    QLineEdit* (*campo)(VisualizerApp&);
    // Points at the global lock that is up while this field is being edited; the test reads it to
    // prove that the edit has really begun.
    bool* trava;
    int slot;
};
class FimDuranteEdicaoTest : public ControllerTest, public ::testing::WithParamInterface<CasoEdicao> {};

TEST_P(FimDuranteEdicaoTest, FieldBeingEditedWhenTheProgramEndsSendsNothing) {
    const CasoEdicao& c = GetParam();
    app->show_Tela_Scan_Kalder();
    QLineEdit* campo = c.campo(*app);
    campo->window()->show();
    campo->window()->activateWindow();
    QApplication::processEvents();
    // Focus and selection come before typing, so that the keys reach this field and replace its
    // text instead of adding to it.
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, "31");
    QApplication::processEvents();
    ASSERT_TRUE(*c.trava) << "the edit is under way";
    // Destroys the controller and its windows with the field still in edit. The write table is
    // global and survives, so the flag can be read afterwards.
    app.reset();
    EXPECT_FALSE(Write_Registro_RS485[c.slot].Flag.load());
}

// Field, lock and slot must belong together. Their names don't always match: the panel field
// ending in Tem_S1 is paired with Write_KALDER_TEMP_S2.
INSTANTIATE_TEST_SUITE_P(
    Campos, FimDuranteEdicaoTest,
    ::testing::Values(
        CasoEdicao{"PanelOilTemperature", [](VisualizerApp& a) { return a.App_show->lineEdit_Kalder_Tem_S1; },
                   &Set_KALDER_Temp_S1, Write_KALDER_TEMP_S2},
        CasoEdicao{"DetailSecondaryCurrent",
                   [](VisualizerApp& a) { return a.App_Kalder->lineEdit_Kalder_Cor_Sec_Enr1; }, &Set_KALDER_TC1,
                   Write_KALDER_COR_SEC_TC1}),
    [](const ::testing::TestParamInfo<CasoEdicao>& i) { return std::string(i.param.nome); });

TEST_F(ControllerTest, PanelRendersAtItsDesignSize) {
    // Leaves the maximised state first, so that the size asked for next can take effect.
    app->tela_escolha->showNormal();
    app->tela_escolha->resize(1777, 1016);
    app->Manipula_Tela_Apresentacao();
    // Lets the resize and repaint go through before the panel is grabbed.
    QApplication::processEvents();
    const QPixmap foto = app->tela_escolha->grab();
    EXPECT_EQ(foto.size(), QSize(1777, 1016));
    const QByteArray destino = qgetenv("NORVEX_BINARY_DIR");
    // Saving is optional and its result isn't checked, so an unwritable folder does not fail the
    // test.
    if (!destino.isEmpty()) foto.save(QString::fromLocal8Bit(destino) + "/main-panel-offscreen.png");
}

}  // namespace
